// Whether a call comes from the shell's own local origin. The origin is parsed and its parts
// compared as values: the scheme must be "http" and the host exactly "<content word>.localhost"
// (the port is ignored). Any other host, however alike, is not ours: a request to it that the
// web view does not intercept goes to the network, to whoever owns that name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/bridge/header_lookup.h"
#include "core/config/permission_table.h"
#include "core/content/http_exchange.h"

namespace quivo {

// The kind of page an `Origin` header names ("http://host[:port]", nothing else). "null", an
// empty or unparsable text, userinfo, a path, a query or a fragment: remote.
PageOrigin origin_header_kind(std::string_view origin, std::string_view content_word);

// The kind of page of a document at `address` (a full address; its path and query are
// ignored, userinfo makes it remote).
PageOrigin document_address_kind(std::string_view address, std::string_view content_word);

// The kind of page an HTTP call comes from: local only with exactly one local Origin header.
PageOrigin request_origin_kind(const HeaderList& headers, std::string_view content_word);

// The kind of a call whose own document is `own`, made inside the web view whose top-level
// document is at `top_level_address`: local only when both are. A local page framed by a remote
// one is remote, since what the shell sends to a document of the web view outside an HTTP answer
// runs in its top-level document. An empty address (not known) is remote.
PageOrigin framed_origin_kind(PageOrigin own, std::string_view top_level_address,
                              std::string_view content_word);

// Whose a call is: a local document's, or why it is not.
enum class CallOrigin : std::uint8_t {
    local,
    remote_document,    // the calling document itself is not local
    remote_top_level,   // it is, but the web view's top-level document is not
    unknown_top_level,  // it is, but the web view's top-level document is not known yet
    remote_incoming,    // it is, but the web view is navigating to a document that is not
};

constexpr PageOrigin page_origin_of(CallOrigin origin) {
    return origin == CallOrigin::local ? PageOrigin::local : PageOrigin::remote;
}

// The origin rule of the functions above for every call of one web view's documents, the local
// origin's text made once: the runtime sends a local page's Origin header as exactly that text,
// which is then not parsed; the top-level document's address is parsed once per address. It
// keeps the last one judged, so calls must not use one check from two threads at once (the
// dispatcher that owns it is used from one thread, or under a lock).
class CallOriginCheck {
  public:
    explicit CallOriginCheck(std::string_view content_word);

    // A call on the HTTP transport, with the request's Origin header(s). While a top-level
    // navigation is under way (`incoming_address`), the request may come from the incoming
    // document (a frame of it, a page restored from the history), so it is local only when
    // that address is local too.
    CallOrigin of_http_call(const HeaderMatch& origin, std::string_view top_level_address,
                            std::optional<std::string_view> incoming_address = {}) const;
    // A call posted by the document at `source`.
    CallOrigin of_posted_call(std::string_view source, std::string_view top_level_address) const;

  private:
    CallOrigin within_top_level(std::string_view top_level_address) const;

    std::string content_word_;
    std::string local_origin_;  // "http://<content word>.localhost"
    // The last top-level address judged and its kind: it changes only with a navigation.
    mutable std::string judged_top_level_;
    mutable PageOrigin judged_kind_ = PageOrigin::remote;
};

}  // namespace quivo
