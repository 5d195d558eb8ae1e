// The content target's judge of decoded text, written apart from the code under test and built
// without the fuzzer's coverage: the text it judges is often three times the input's length (a
// U+FFFD for each bad byte), and walking it again with every comparison traced cost the target
// a quarter of its time without reaching anything new.
#pragma once

#include <string_view>

namespace quivo::fuzz {

// Whether `text` is well-formed UTF-8: shortest forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view text);

}  // namespace quivo::fuzz
