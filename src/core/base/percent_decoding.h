// Percent-decoding of address paths.
#pragma once

#include <string>
#include <string_view>

namespace quivo {

// Replaces each "%" followed by two hexadecimal digits with that byte; a "%" without two digits
// stays as it is. The result is raw bytes, not necessarily UTF-8.
std::string percent_decode(std::string_view text);

// percent_decode, then invalid UTF-8 replaced by U+FFFD.
std::string percent_decode_utf8(std::string_view text);

}  // namespace quivo
