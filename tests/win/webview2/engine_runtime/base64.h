// Base64 as the wire protocol carries bodies and frames (standard alphabet, padded).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quivo::engine_runtime {

std::string base64_encode(std::string_view bytes);
// Nullopt for text that is not base64.
std::optional<std::string> base64_decode(std::string_view text);

}  // namespace quivo::engine_runtime
