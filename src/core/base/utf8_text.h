// UTF-8 checks and repair for text that arrives as arbitrary bytes, and its UTF-16 form.
#pragma once

#include <string>
#include <string_view>

namespace quivo {

bool is_valid_utf8(std::string_view bytes) noexcept;

// The bytes read as UTF-8, each invalid sequence (its longest valid-looking start, or one
// byte) replaced by U+FFFD, written out again as UTF-8.
std::string repair_utf8(std::string_view bytes);

// `utf8` as UTF-16 (what the system's text is), appended to `text`; strict: false, with `text`
// as it was, when `utf8` is not valid UTF-8.
bool append_utf16(std::string_view utf8, std::u16string& text);

}  // namespace quivo
