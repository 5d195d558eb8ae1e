// Feeds arbitrary text to the URL parser and stops on any broken rule:
// - for each reading (strict URI, relative reference, browser address) a value that was read
//   prints to a text that reads back as the same value, and printing it again gives the same
//   text;
// - the strict reading accepts no more than the browser one, and a URI is also a reference;
// - dot-segment removal is idempotent;
// - a reference resolved against a base prints to a text that reads back as the same target
//   (with "/." in front of a path that begins with "//" when there is no authority), whose
//   resolved path keeps no dot segments.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/url.h"

namespace {

using namespace quivo;

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

using Reading = Result<Url> (*)(std::string_view);

// `url`, read by `read`, prints to a text that `read` reads back to the same value.
void check_round_trip(const Url& url, Reading read) {
    const std::string text = url.to_string();
    const Result<Url> again = read(text);
    check(again.ok());
    check(*again == url);
    check(again->to_string() == text);
}

// A target that resolution made prints to a text that reads back to it. Its path has had its dot
// segments removed unless it is the base's own, taken for a reference without a path.
void check_target(const Url& target, bool path_resolved) {
    check(!path_resolved || remove_dot_segments(target.path) == target.path);
    const Result<Url> again = Url::parse_reference(target.to_string());
    check(again.ok());
    if (!target.authority && target.path.starts_with("//")) {
        check(again->path == "/." + target.path);
        check(remove_dot_segments(again->path) == target.path);
        return;
    }
    check(*again == target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view whole(reinterpret_cast<const char*>(data), size);

    const std::string once = remove_dot_segments(whole);
    check(remove_dot_segments(once) == once);

    const Result<Url> strict = Url::parse(whole);
    const Result<Url> reference = Url::parse_reference(whole);
    const Result<Url> browser = Url::parse_browser_address(whole);
    check(strict.ok() == is_valid_uri(whole));
    check(browser.ok() == is_browser_address(whole));
    check(!strict.ok() || (browser.ok() && reference.ok()));
    if (strict.ok()) {
        check(*strict == *browser && *strict == *reference);
        check_round_trip(*strict, &Url::parse);
    }
    if (reference.ok()) {
        check_round_trip(*reference, &Url::parse_reference);
    }
    if (browser.ok()) {
        check_round_trip(*browser, &Url::parse_browser_address);
    }

    // A base and a reference, split at the first line feed.
    const std::size_t split = whole.find('\n');
    if (split == std::string_view::npos) {
        return 0;
    }
    const Result<Url> base = Url::parse(whole.substr(0, split));
    const Result<Url> relative = Url::parse_reference(whole.substr(split + 1));
    if (base.ok() && relative.ok()) {
        check_target(base->resolve(*relative), !relative->path.empty());
    }
    return 0;
}
