/*
 * Sorts callers into local and remote by parsing addresses and comparing their parts. A local
 * verdict comes only through is_local_authority; text that does not parse or match ends as remote.
 * request_origin_kind judges a call's own origin, and framed_origin_kind then weighs a verdict on
 * the calling document against the top-level document's address.
 */
#include "core/bridge/page_origin_check.h"

#include "core/base/url.h"
#include "core/bridge/header_lookup.h"

namespace quivo {
namespace {

constexpr std::string_view kLocalHostSuffix = ".localhost";

bool is_local_authority(const Url& url, std::string_view content_word) {
    if (url.scheme != "http" || !url.authority || url.authority->userinfo) {
        return false;
    }
    const std::string& host = url.authority->host;  // lower case after parsing
    // With the length fixed, prefix and suffix must meet exactly. For the word "app" the host has
    // 3 + 10 = 13 characters, so "app.x.localhost" fails although both ends match. The host is
    // lower case, so `content_word` must be too.
    return host.size() == content_word.size() + kLocalHostSuffix.size() &&
           host.starts_with(content_word) && host.ends_with(kLocalHostSuffix);
}

}  // namespace

PageOrigin origin_header_kind(std::string_view origin, std::string_view content_word) {
    const auto url = Url::parse(origin);
    if (!url || !url->path.empty() || url->query || url->fragment) {
        return PageOrigin::remote;
    }
    return is_local_authority(*url, content_word) ? PageOrigin::local : PageOrigin::remote;
}

PageOrigin document_address_kind(std::string_view address, std::string_view content_word) {
    const auto url = Url::parse(address);
    if (!url) {
        return PageOrigin::remote;
    }
    return is_local_authority(*url, content_word) ? PageOrigin::local : PageOrigin::remote;
}

PageOrigin request_origin_kind(const HeaderList& headers, std::string_view content_word) {
    const HeaderMatch origin = find_single_header(headers, "origin");
    // With no such header `value` is null, and with two nothing tells which one counts.
    if (origin.count != 1) {
        return PageOrigin::remote;
    }
    return origin_header_kind(*origin.value, content_word);
}

PageOrigin framed_origin_kind(PageOrigin own, std::string_view top_level_address,
                              std::string_view content_word) {
    // The top-level address can only take a local verdict away, never turn a remote one local.
    if (own != PageOrigin::local) {
        return PageOrigin::remote;
    }
    return document_address_kind(top_level_address, content_word);
}

}  // namespace quivo
