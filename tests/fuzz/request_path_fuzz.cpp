// Feeds arbitrary addresses and answers to the portable request path, as the web view's requests
// take it, and stops on any broken rule:
// - scheme matching: a request is a scheme's exactly when its address begins with "http://N."
//   (or "https://N." in the secure form), the first registered scheme winning;
// - the rewrite equals a plain replace-all of "http://N." by "N://";
// - the address check: a request is built exactly when the address is a browser address without
//   user information whose host begins with N and a dot; the strict reading accepts no more
//   than the browser one; what is accepted holds no control, space, quote, angle bracket or
//   non-ASCII byte, and its rewritten form is a browser address too;
// - the answer handed to the runtime: the handler's status, a reason phrase of printable ASCII
//   ("OK" for a status without one), a header block of exactly the safe headers, one
//   lower-case "name: value" line each, and the body unchanged; a refused request gets the bare
//   400 answer and never reaches the handler.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/url.h"
#include "core/config/product_identity.h"
#include "core/hookup/host_router.h"
#include "core/hookup/http_reason_phrase.h"
#include "core/hookup/web_resource_answer.h"

namespace {

using namespace quivo;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        const std::size_t next = text.find(from, at);
        if (next == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        out.append(text.substr(at, next - at)).append(to);
        at = next + from.size();
    }
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool is_token_char(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_safe_header(const std::string& name, const std::string& value) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (!is_token_char(c)) {
            return false;
        }
    }
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) {
            return false;
        }
    }
    return true;
}

// The block the runtime must get for `headers`, written the plain way.
std::string expected_block(const HeaderList& headers) {
    std::string block;
    for (const auto& [name, value] : headers) {
        if (!is_safe_header(name, value)) {
            continue;
        }
        for (const char c : name) {
            block.push_back(lower(c));
        }
        block.append(": ").append(value).push_back('\n');
    }
    return block;
}

void check_reason(int status, std::string_view reason) {
    check(!reason.empty());
    for (const char c : reason) {
        check(c >= 0x20 && c <= 0x7E);
    }
    if (status < 100 || status > 599) {
        check(reason == "OK");
    }
    check(reason == http_reason_phrase(status));
}

// Whether the address is one of `word`'s, by the rule the router must follow.
bool is_scheme_address(std::string_view address, std::string_view prefix, std::string_view word) {
    if (!address.starts_with(prefix)) {
        return false;
    }
    const Result<UrlView> view = read_browser_address(address);
    return view.ok() && !view->userinfo && view->host.size() > word.size() &&
           view->host.substr(0, word.size()) == word && view->host[word.size()] == '.';
}

void check_accepted_characters(std::string_view address) {
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        check(byte > 0x20 && byte < 0x7F && c != '"' && c != '<' && c != '>');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const bool secure_form = input.ConsumeBool();
    HttpAnswer handler_answer;
    handler_answer.status = input.ConsumeIntegralInRange<int>(-1, 1000);
    const std::size_t header_count = input.ConsumeIntegralInRange<std::size_t>(0, 4);
    for (std::size_t i = 0; i < header_count; ++i) {
        std::string name = input.ConsumeRandomLengthString(32);
        std::string value = input.ConsumeRandomLengthString(64);
        handler_answer.headers.emplace_back(std::move(name), std::move(value));
    }
    const std::string body = input.ConsumeRandomLengthString(64);
    handler_answer.body.assign(body.begin(), body.end());
    const std::string address = input.ConsumeRemainingBytesAsString();

    // The reading of the address, on its own.
    const bool browser = is_browser_address(address);
    check(browser == read_browser_address(address).ok());
    check(browser == Url::parse_browser_address(address).ok());
    check(!is_valid_uri(address) || browser);

    // The shell's two schemes, each handler recording what it is given.
    std::vector<HttpRequest> seen;
    HostRouter router(secure_form);
    const auto recording = [&seen, &handler_answer](const HttpRequest& request) {
        seen.push_back(request);
        return handler_answer;
    };
    router.add(std::string(kContentWord), recording);
    router.add(std::string(kBridgeWord), recording);

    const HostRouter::Scheme* expected_scheme = nullptr;
    for (const HostRouter::Scheme& scheme : router.schemes()) {
        const std::string prefix =
            std::string(secure_form ? "https://" : "http://") + scheme.word + '.';
        check(scheme.prefix == prefix);
        if (expected_scheme == nullptr && address.starts_with(prefix)) {
            expected_scheme = &scheme;
        }
        check(rewrite_scheme_address(address, scheme.word, secure_form) ==
              replace_all(address, prefix, scheme.word + "://"));

        const HttpRequest request{"GET", address, handler_answer.headers, handler_answer.body};
        const Result<HttpRequest> built = build_scheme_request(request, scheme.word, secure_form);
        check(built.ok() == is_scheme_address(address, prefix, scheme.word));
        if (built.ok()) {
            check_accepted_characters(address);
            check(built->address == replace_all(address, prefix, scheme.word + "://"));
            check(is_browser_address(built->address));
            check(built->method == request.method && built->headers == request.headers &&
                  built->body == request.body);
        }
    }
    check(router.scheme_for(address) == expected_scheme);
    if (expected_scheme == nullptr) {
        return 0;
    }

    const bool accepted =
        is_scheme_address(address, expected_scheme->prefix, expected_scheme->word);
    const WebResourceAnswer answer =
        router.answer(*expected_scheme, HttpRequest{"GET", address, {}, {}});
    check_reason(answer.status, answer.reason);
    if (!accepted) {
        check(seen.empty());
        check(answer.status == 400 && answer.reason == "Bad Request");
        check(answer.header_block.empty() && answer.body.empty());
        return 0;
    }
    check(seen.size() == 1);
    check(seen[0].address ==
          replace_all(address, expected_scheme->prefix, expected_scheme->word + "://"));
    check(answer.status == handler_answer.status);
    check(answer.header_block == expected_block(handler_answer.headers));
    check(answer.header_block.find('\r') == std::string::npos);
    check(answer.header_block.empty() || answer.header_block.back() == '\n');
    check(answer.body == handler_answer.body);
    return 0;
}
