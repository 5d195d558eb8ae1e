// UTF-8 (the shell's text) to UTF-16 (the system's text) and back. Both directions are strict: a
// text that is not valid in its encoding (a broken UTF-8 sequence, a lone surrogate) or too long
// for the system's converters fails, rather than turning into an empty or altered text.
#pragma once

#include <string>
#include <string_view>

#include "core/base/result.h"

namespace quivo::win {

Result<std::wstring> to_wide(std::string_view utf8);
Result<std::string> to_utf8(std::wstring_view utf16);

}  // namespace quivo::win
