// Whether a call comes from the shell's own local origin. The origin is parsed and its parts
// compared as values: the scheme must be "http" and the host exactly "<content word>.localhost"
// (the port is ignored). Any other host, however alike, is not ours: a request to it that the
// web view does not intercept goes to the network, to whoever owns that name.
#pragma once

#include <string_view>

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

}  // namespace quivo
