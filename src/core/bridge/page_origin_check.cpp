/*
 * Judges whether a call belongs to a local page by parsing each address and comparing scheme and
 * host. The free functions judge one address or header at a time and keep nothing. CallOriginCheck
 * combines them for a call: the calling document is judged first, then the top-level document,
 * then for HTTP calls the address being navigated to, and the first that is not local gives the
 * answer.
 */
#include "core/bridge/page_origin_check.h"

#include "core/base/url.h"
#include "core/bridge/header_lookup.h"

namespace quivo {
namespace {

constexpr std::string_view kLocalHostSuffix = ".localhost";
// Longer top-level addresses are judged afresh on each call rather than kept.
constexpr std::size_t kMaxJudgedAddressBytes = 4096;

bool is_local_authority(const Url& url, std::string_view content_word) {
    if (url.scheme != "http" || !url.authority || url.authority->userinfo) {
        return false;
    }
    const std::string& host = url.authority->host;  // lower case after parsing
    // The size test makes prefix and suffix meet exactly. For the word "app" the host must have 3
    // + 10 = 13 characters, so "app.x.localhost", which passes both other tests, fails with 15.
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
    if (origin.count != 1) {
        return PageOrigin::remote;
    }
    return origin_header_kind(*origin.value, content_word);
}

PageOrigin framed_origin_kind(PageOrigin own, std::string_view top_level_address,
                              std::string_view content_word) {
    if (own != PageOrigin::local) {
        return PageOrigin::remote;
    }
    return document_address_kind(top_level_address, content_word);
}

CallOriginCheck::CallOriginCheck(std::string_view content_word)
    : content_word_(content_word),
      local_origin_("http://" + content_word_ + std::string(kLocalHostSuffix)) {}

CallOrigin CallOriginCheck::within_top_level(std::string_view top_level_address) const {
    if (top_level_address.empty()) {
        return CallOrigin::unknown_top_level;
    }
    // The kept kind counts only if the addresses are equal. The initial empty entry never matches,
    // since an empty address has returned above.
    PageOrigin kind = judged_kind_;
    if (top_level_address != judged_top_level_) {
        kind = document_address_kind(top_level_address, content_word_);
        // A longer address leaves the previous entry as it was, address and kind together, so the
        // pair stays consistent.
        if (top_level_address.size() <= kMaxJudgedAddressBytes) {
            judged_top_level_.assign(top_level_address);
            judged_kind_ = kind;
        }
    }
    return kind == PageOrigin::local ? CallOrigin::local : CallOrigin::remote_top_level;
}

CallOrigin CallOriginCheck::of_http_call(const HeaderMatch& origin,
                                         std::string_view top_level_address,
                                         std::optional<std::string_view> incoming_address) const {
    // The count must be tested first: with no header `origin.value` is null, and the short circuit
    // keeps it from being read.
    if (origin.count != 1 ||
        (*origin.value != local_origin_ &&
         origin_header_kind(*origin.value, content_word_) != PageOrigin::local)) {
        return CallOrigin::remote_document;
    }
    const CallOrigin within = within_top_level(top_level_address);
    // Asked only when the rest is local, so an earlier reason for refusal is the one reported.
    if (within == CallOrigin::local && incoming_address &&
        document_address_kind(*incoming_address, content_word_) != PageOrigin::local) {
        return CallOrigin::remote_incoming;
    }
    return within;
}

CallOrigin CallOriginCheck::of_posted_call(std::string_view source,
                                           std::string_view top_level_address) const {
    if (source == top_level_address && !source.empty()) {
        // The top-level document posts most calls: its address is judged once.
        const CallOrigin own = within_top_level(top_level_address);
        // Source and top level are the same address here, so a failure is the calling document's
        // own and not remote_top_level.
        return own == CallOrigin::local ? own : CallOrigin::remote_document;
    }
    if (document_address_kind(source, content_word_) != PageOrigin::local) {
        return CallOrigin::remote_document;
    }
    return within_top_level(top_level_address);
}

}  // namespace quivo
