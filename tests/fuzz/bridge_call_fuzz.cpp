// Feeds arbitrary calls to the page bridge's dispatcher on both transports and stops on any
// answer that breaks its rules: a call without the right key that gets an answer, an HTTP
// answer other than 200, 204, 400 or 405, one without the cross-origin header, a body that is
// not the JSON its type says, or a settling script of another shape than
// "window.__QUIVO_DISPATCH__(<number>,<JSON>)".
//
// Input: the first byte picks the transport and whether the right key is sent; on HTTP the
// rest is "method\naddress\nheader lines...\n\nbody", on the message transport it is the posted
// text followed by "\n" and the document's address.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/event_group.h"
#include "core/config/permission_table.h"

namespace {

using namespace quivo;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const std::string kKey = "fuzz-key-0123456789a";
// Calls come from a document of a web view showing the local root ("quivo" is the content word
// the dispatcher is set up with), so that local callers reach the groups.
const BridgeCaller kCaller{"main", "main", 1, "http://quivo.localhost/"};

BridgeDispatcher& dispatcher() {
    static PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    static std::unique_ptr<BridgeDispatcher> made = [] {
        std::vector<std::unique_ptr<OperationGroup>> groups;
        groups.push_back(std::make_unique<EventGroup>([](DocumentId, const std::string& script) {
            check(script.starts_with("window.__QUIVO_EVENT__("));
        }));
        return std::move(BridgeDispatcher::set_up({kKey, "quivo", &permissions}, std::move(groups)))
            .value();
    }();
    return *made;
}

std::string_view take_line(std::string_view& rest) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return line;
}

void check_script(const std::string& script) {
    constexpr std::string_view kStart = "window.__QUIVO_DISPATCH__(";
    check(script.starts_with(kStart) && script.ends_with(")"));
    const std::string_view inside(script.data() + kStart.size(), script.size() - kStart.size() - 1);
    const std::size_t comma = inside.find(',');
    check(comma != std::string_view::npos && comma > 0);
    for (const char c : inside.substr(0, comma)) {
        check(c >= '0' && c <= '9');
    }
    const std::string_view value = inside.substr(comma + 1);
    if (!value.starts_with("new Uint8Array(")) {
        check(!nlohmann::json::parse(value, nullptr, false).is_discarded());
    }
}

void fuzz_http(std::string_view rest, bool right_key) {
    HttpRequest request;
    request.method = std::string(take_line(rest));
    request.address = "bridge://localhost/" + std::string(take_line(rest));
    for (std::string_view line = take_line(rest); !line.empty(); line = take_line(rest)) {
        const std::size_t colon = line.find(':');
        request.headers.emplace_back(
            std::string(line.substr(0, colon)),
            colon == std::string_view::npos ? std::string() : std::string(line.substr(colon + 1)));
    }
    if (right_key) {
        request.headers.emplace_back("quivo-key", kKey);
    }
    request.body.assign(rest.begin(), rest.end());
    // Whether any header carries the right key, whatever its name's case.
    bool keyed = false;
    for (const auto& [name, value] : request.headers) {
        std::string lower = name;
        for (char& c : lower) {
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
        keyed |= lower == "quivo-key" && value == kKey;
    }
    const HttpAnswer answer = dispatcher().answer_http(request, kCaller);
    const bool is_call = request.method == "POST";
    if (is_call && !keyed) {
        check(answer.withheld);
    }
    if (answer.withheld) {
        check(is_call);
        return;
    }
    check(answer.status == 200 || answer.status == 204 || answer.status == 400 ||
          answer.status == 405);
    check(!answer.headers.empty() && answer.headers[0].first == "access-control-allow-origin" &&
          answer.headers[0].second == "*");
    if (answer.status == 200 || answer.status == 400) {
        check(!nlohmann::json::parse(answer.body, nullptr, false).is_discarded());
    }
}

void fuzz_message(std::string_view rest, bool right_key) {
    const std::size_t end = rest.rfind('\n');
    std::string text(rest.substr(0, end));
    const std::string source(end == std::string_view::npos ? "" : rest.substr(end + 1));
    if (right_key) {
        // Put the right key into an object, where a posted call carries it.
        nlohmann::json posted = nlohmann::json::parse(text, nullptr, false);
        if (posted.is_object()) {
            posted["key"] = kKey;
            text = posted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        }
    }
    const auto script = dispatcher().answer_posted(text, source, kCaller);
    if (!script) {
        return;
    }
    const nlohmann::json posted = nlohmann::json::parse(text, nullptr, false);
    check(posted.is_object() && posted.contains("key") && posted["key"] == kKey);
    check_script(*script);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const bool right_key = (data[0] & 2) != 0;
    if ((data[0] & 1) == 0) {
        fuzz_http(rest, right_key);
    } else {
        fuzz_message(rest, right_key);
    }
    return 0;
}
