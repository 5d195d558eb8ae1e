// What the page bridge's call scheme answers while the shell carries no bridge operations: an
// honest refusal that any document can read, never a pretended success.
#pragma once

#include "core/content/http_exchange.h"

namespace quivo {

// 405 "only POST and OPTIONS are allowed" for other methods, else 501 "the page bridge is not
// available"; both as plain text with "access-control-allow-origin" "*".
HttpAnswer unavailable_bridge_answer(const HttpRequest& request);

}  // namespace quivo
