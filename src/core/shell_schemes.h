// The schemes the shell answers inside the web view: its content scheme, served by the content
// handler, and the page bridge's call scheme. No other scheme is registered.
#pragma once

#include "core/content_handler.h"
#include "core/scheme_router.h"

namespace quivo {

// `content` must outlive the router.
SchemeRouter shell_scheme_router(const ContentHandler& content, bool secure_form);

}  // namespace quivo
