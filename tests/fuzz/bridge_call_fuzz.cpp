// Feeds arbitrary calls to the page bridge's dispatcher on both transports, with every group
// set up over fake hosts as the shell sets them up, and stops on any answer that breaks its
// rules: a call without the right key that gets an answer, an HTTP answer other than 200, 204,
// 400 or 405, one without the cross-origin header, a body that is not the JSON its type says or
// a "quivo-status" that does not match the status, a settling script of another shape than
// "window.__QUIVO_DISPATCH__(<number>,<JSON>)", or an event script of another shape than
// "window.__QUIVO_EVENT__(...)". Calls of documents that may not call at all (a remote page, a
// local page framed by a remote one, a page without the key) must get no success, no settling
// script and no event sent on their behalf, and must not have their payload read.
//
// Input: one or more calls separated by the byte 0x1E, all made by one document against groups
// set up afresh for the input (so a menu made by one call is there for the next, and resource
// ids start at 1). In each call the first byte's bits say: 1, the message transport (else HTTP);
// 2, the right key is added (on HTTP as a header, in a posted object as its first member); 4, on
// HTTP, every "quivo-length" header announces the body's true length, so that a changed body is
// still read; 8 and 16, who calls: 0 the local top-level document, 8 a remote document in it
// (its Origin headers or its address replaced by the remote address that bits 32 and 64 pick),
// 16 a local document framed by a remote top-level one, 24 a local document that never has the
// key (bit 2 is ignored). On HTTP the rest is "method\naddress\nheader lines...\n\nbody", on the
// message transport it is the posted text followed by "\n" and the document's address.
//
// At the end of a run it prints how long the slowest input kept the UI thread (the dispatcher's
// work for all its calls, under the sanitizers), so that a size-driven slowdown shows.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/bridge_groups.h"
#include "core/config/permission_table.h"
#include "json_oracle.h"

namespace {

using namespace quivo;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const std::string kKey = "fuzz-key-0123456789a";
// Local calls come from a document of a web view showing the local root ("quivo" is the content
// word the dispatcher is set up with), so that they reach the groups.
constexpr std::string_view kLocalRoot = "http://quivo.localhost/";
constexpr std::string_view kRemoteTop = "https://quivo.korvanex.io/app";
const BridgeCaller kCaller{"main", "main", 1, kLocalRoot};
const BridgeCaller kFramedCaller{"main", "main", 1, kRemoteTop};

// Who makes a call, from its selector byte.
enum class CallerKind { local, remote, framed, keyless };

// The remote pages a remote document may be, as an Origin header and as a document's address:
// the remote application, and hosts that only look like the local one.
constexpr std::string_view kRemoteOrigins[] = {"https://quivo.korvanex.io",
                                               "http://quivo.localhost.evil.test",
                                               "https://quivo.localhost", "null"};
constexpr std::string_view kRemoteAddresses[] = {
    "https://quivo.korvanex.io/app", "http://quivo.localhost.evil.test/",
    "https://quivo.localhost/", "http://user@quivo.localhost/"};

// Set while a document that may not call is calling: nothing may be sent to a document for it.
bool refused_caller_calling = false;

// Hosts that answer like a small Windows desktop: one window and web view "main" on one monitor,
// every folder known, images decoded as one pixel, menus shown without a screen.
class FuzzWindowHost final : public WindowHost {
  public:
    std::vector<std::string> window_labels() override { return {"main"}; }
    bool has_window(std::string_view label) override { return label == "main"; }
    Result<double> scale_factor(std::string_view) override { return 1.5; }
    Result<PixelRect> inner_rect(std::string_view) override { return PixelRect{8, 31, 1928, 1261}; }
    Result<PixelRect> outer_rect(std::string_view) override { return PixelRect{0, 0, 1936, 1269}; }
    Result<bool> state(std::string_view, WindowState) override { return false; }
    Result<std::string> title(std::string_view) override { return std::string("Quivo"); }
    Result<ColourTheme> theme(std::string_view) override { return ColourTheme::dark; }
    Result<PhysicalPoint> cursor_position() override { return PhysicalPoint{-5, 7}; }
    Result<std::optional<MonitorDescription>> monitor_of_window(std::string_view) override {
        return std::optional(monitor());
    }
    Result<std::optional<MonitorDescription>> primary_monitor() override {
        return std::optional(monitor());
    }
    Result<std::optional<MonitorDescription>> monitor_at(PhysicalPoint point) override {
        if (point.x < 0) {
            return std::optional<MonitorDescription>();
        }
        return std::optional(monitor());
    }
    Result<std::vector<MonitorDescription>> monitors() override { return std::vector{monitor()}; }
    Status toggle_maximize(std::string_view) override { return success(); }
    Status destroy(std::string_view) override { return success(); }

  private:
    static MonitorDescription monitor() {
        return {"\\\\.\\DISPLAY1", {0, 0, 2880, 1800}, {0, 0, 2880, 1740}, 1.5};
    }
};

class FuzzWebViewHost final : public WebViewHost {
  public:
    std::vector<WebViewDescription> web_views() override { return {{"main", "main"}}; }
    bool has_web_view(std::string_view label) override { return label == "main"; }
    Result<PixelRect> bounds(std::string_view) override { return PixelRect{0, 0, 1920, 1230}; }
};

class FuzzAppHost final : public AppHost {
  public:
    Result<std::string> runtime_version() override { return std::string("120.0.2210.91"); }
};

class FuzzPathHost final : public PathHost {
  public:
    Result<std::string> system_folder(SystemFolder) override {
        return std::string("C:\\Users\\fuzz\\AppData");
    }
    Result<std::string> current_folder() override {
        return std::string("C:\\Program Files\\Quivo");
    }
};

class FuzzImageDecoder final : public ImageDecoder {
  public:
    Result<ShellImage> decode(std::span<const std::uint8_t> bytes,
                              const PixelBudget& budget) override {
        if (bytes.empty() || bytes[0] != 0x89) {
            return Error::message("not an image");
        }
        QUIVO_TRY(budget(1, 1));
        ShellImage image;
        image.width = 1;
        image.height = 1;
        image.rgba = {1, 2, 3, 4};
        return image;
    }
    Result<ShellImage> decode_file(std::string_view path, const PixelBudget& budget) override {
        return decode({reinterpret_cast<const std::uint8_t*>(path.data()), path.size()}, budget);
    }
};

class FuzzMenuHost final : public MenuHost {
  public:
    std::vector<std::string> window_labels() override { return {"main"}; }
    Status show_window_menu(std::string_view, std::shared_ptr<const MenuNode> menu) override {
        check(menu == nullptr || menu->kind == MenuNodeKind::menu);
        return success();
    }
    Status pop_up(std::string_view, std::shared_ptr<const MenuNode> menu,
                  std::optional<MenuPosition>) override {
        check(menu != nullptr);
        return success();
    }
};

const PermissionTable& permissions() {
    static const PermissionTable table =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    return table;
}

// Every group, afresh, over the fake hosts.
std::unique_ptr<BridgeDispatcher> make_dispatcher() {
    static FuzzWindowHost windows;
    static FuzzWebViewHost web_views;
    static FuzzAppHost app;
    static FuzzPathHost paths;
    BridgeGroups made = make_bridge_groups(
        AppIdentity{"Quivo", "1.0.1", "io.example.fuzz"},
        {paths, windows, web_views, app, std::make_unique<FuzzImageDecoder>(),
         std::make_unique<FuzzMenuHost>()},
        [](DocumentId, const std::string& script) {
            check(!refused_caller_calling);
            check(script.starts_with("window.__QUIVO_EVENT__(") && script.ends_with(")"));
        });
    return std::move(
               BridgeDispatcher::set_up({kKey, "quivo", &permissions()}, std::move(made.groups)))
        .value();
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
    // Bytes: a base64 string and its form; anything else one JSON value.
    constexpr std::string_view kBytesForm = ",\"base64\"";
    if (value.ends_with(kBytesForm)) {
        const std::string_view text = value.substr(0, value.size() - kBytesForm.size());
        check(text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
              (text.size() - 2) % 4 == 0);
        for (const char c : text.substr(1, text.size() - 2)) {
            check((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                  c == '+' || c == '/' || c == '=');
        }
    } else {
        check(fuzz::is_json(value));
    }
}

// The value of the answer's header `name`, which must not be there more than once; or null.
const std::string* header(const HttpAnswer& answer, std::string_view name) {
    const std::string* found = nullptr;
    for (const auto& [given, value] : answer.headers) {
        if (given == name) {
            check(found == nullptr);
            found = &value;
        }
    }
    return found;
}

std::string lower_case(std::string text) {
    for (char& c : text) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return text;
}

void fuzz_http(BridgeDispatcher& dispatcher, std::string_view rest, bool right_key,
               bool true_length, CallerKind kind, std::string_view remote_origin) {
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
    if (kind == CallerKind::remote) {
        bool replaced = false;
        for (auto& [name, value] : request.headers) {
            if (lower_case(name) == "origin") {
                value = std::string(remote_origin);
                replaced = true;
            }
        }
        if (!replaced) {
            request.headers.emplace_back("origin", std::string(remote_origin));
        }
    }
    request.body.assign(rest.begin(), rest.end());
    if (true_length) {
        for (auto& [name, value] : request.headers) {
            if (name == "quivo-length") {
                value = std::to_string(request.body.size());
            }
        }
    }
    // Whether any header carries the right key, whatever its name's case.
    bool keyed = false;
    for (const auto& [name, value] : request.headers) {
        keyed |= lower_case(name) == "quivo-key" && value == kKey;
    }
    const std::size_t payloads_before = dispatcher.payloads_read();
    // A keyless page whose input wrote the key itself is a local page like any other.
    const bool refused = kind == CallerKind::remote || kind == CallerKind::framed ||
                         (kind == CallerKind::keyless && !keyed);
    refused_caller_calling = refused;
    const HttpAnswer answer =
        dispatcher.answer_http(request, kind == CallerKind::framed ? kFramedCaller : kCaller);
    refused_caller_calling = false;
    const bool is_call = request.method == "POST";
    if (is_call && !keyed) {
        check(answer.withheld);
    }
    if (refused) {
        // Refused before its payload: at most a refusal or an error of its head.
        check(dispatcher.payloads_read() == payloads_before);
        check(answer.withheld || answer.status != 200);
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
        // JSON, or on success the raw bytes an operation answers with; the status header
        // tells the client which callback to settle.
        const std::string* type = header(answer, "content-type");
        const std::string* outcome = header(answer, "quivo-status");
        check(type != nullptr && outcome != nullptr);
        check(answer.status == 200 ? *outcome == "ok"
                                   : (*outcome == "error" || *outcome == "transport"));
        if (*type == "application/octet-stream") {
            check(answer.status == 200);
        } else {
            check(*type == "application/json");
            check(fuzz::is_json(
                {reinterpret_cast<const char*>(answer.body.data()), answer.body.size()}));
        }
    }
}

void fuzz_message(BridgeDispatcher& dispatcher, std::string_view rest, bool right_key,
                  CallerKind kind, std::string_view remote_address) {
    const std::size_t end = rest.rfind('\n');
    std::string text(rest.substr(0, end));
    const std::string source(kind == CallerKind::remote      ? remote_address
                             : end == std::string_view::npos ? ""
                                                             : rest.substr(end + 1));
    if (right_key) {
        // The key as an object's first member, where the page's client writes it; the rest of
        // the text stays as it is, members' order included.
        const std::size_t brace = text.find_first_not_of(" \t\n\r");
        if (brace != std::string::npos && text[brace] == '{') {
            const std::size_t next = text.find_first_not_of(" \t\n\r", brace + 1);
            const bool empty = next != std::string::npos && text[next] == '}';
            text.insert(brace + 1, "\"key\":\"" + kKey + (empty ? "\"" : "\","));
        }
    }
    const std::size_t payloads_before = dispatcher.payloads_read();
    // A keyless page whose text holds the key by itself is a local page like any other.
    const bool refused = kind == CallerKind::remote || kind == CallerKind::framed ||
                         (kind == CallerKind::keyless && !fuzz::starts_keyed_object(text, kKey));
    refused_caller_calling = refused;
    const auto script = dispatcher.answer_posted(
        text, source, kind == CallerKind::framed ? kFramedCaller : kCaller);
    refused_caller_calling = false;
    if (refused) {
        check(!script);
        check(dispatcher.payloads_read() == payloads_before);
    }
    if (!script) {
        return;
    }
    check(fuzz::starts_keyed_object(text, kKey));
    check_script(script->text());
}

// The slowest input so far: how long its calls kept the UI thread, and its size.
struct Slowest {
    std::chrono::nanoseconds time{0};
    std::size_t bytes = 0;
    std::size_t calls = 0;
};
Slowest slowest;

void print_slowest() {
    std::fprintf(stderr,
                 "bridge_call_fuzz: the slowest input kept the UI thread %.3f ms (under the "
                 "sanitizers): %zu bytes, %zu calls\n",
                 std::chrono::duration<double, std::milli>(slowest.time).count(), slowest.bytes,
                 slowest.calls);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::atexit(print_slowest);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::unique_ptr<BridgeDispatcher> dispatcher = make_dispatcher();
    std::chrono::nanoseconds spent{0};
    std::size_t calls = 0;
    while (!input.empty()) {
        const std::size_t end = input.find('\x1e');
        const std::string_view call = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (call.empty()) {
            continue;
        }
        const auto selector = static_cast<std::uint8_t>(call[0]);
        const auto kind = static_cast<CallerKind>((selector >> 3) & 3);
        const bool right_key = (selector & 2) != 0 && kind != CallerKind::keyless;
        const std::size_t remote = (selector >> 5) & 3;
        const auto start = std::chrono::steady_clock::now();
        if ((selector & 1) == 0) {
            fuzz_http(*dispatcher, call.substr(1), right_key, (selector & 4) != 0, kind,
                      kRemoteOrigins[remote]);
        } else {
            fuzz_message(*dispatcher, call.substr(1), right_key, kind, kRemoteAddresses[remote]);
        }
        spent += std::chrono::steady_clock::now() - start;
        ++calls;
    }
    if (spent > slowest.time) {
        slowest = {spent, size, calls};
    }
    // The document goes, as a page does: what it holds ends with it.
    dispatcher->document_gone(1);
    return 0;
}
