// UTF-8 (the shell's text) to UTF-16 (the system's text) and back.
#pragma once

#include <string>
#include <string_view>

namespace quivo::win {

std::wstring to_wide(std::string_view utf8);
std::string to_utf8(std::wstring_view utf16);

}  // namespace quivo::win
