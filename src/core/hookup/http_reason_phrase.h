// The standard reason phrase of an HTTP status code, for the status line the web view shows
// its pages.
#pragma once

#include <string_view>

namespace quivo {

// The registered phrase of `status` ("OK" for 200, "Not Found" for 404, ...), or "OK" for a
// status that has none.
std::string_view http_reason_phrase(int status) noexcept;

}  // namespace quivo
