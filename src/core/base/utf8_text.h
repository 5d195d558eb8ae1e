// UTF-8 checks and repair for text that arrives as arbitrary bytes.
#pragma once

#include <string>
#include <string_view>

namespace quivo {

bool is_valid_utf8(std::string_view bytes) noexcept;

// The bytes read as UTF-8, each invalid sequence (its longest valid-looking start, or one
// byte) replaced by U+FFFD, written out again as UTF-8.
std::string repair_utf8(std::string_view bytes);

}  // namespace quivo
