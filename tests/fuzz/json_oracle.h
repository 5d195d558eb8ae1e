// The bridge target's judge of what the bridge writes and is sent, with a JSON library of its
// own. Built without the fuzzer's coverage: its branches are not the code under test, and an
// input that only walks its parser differently is nothing new.
#pragma once

#include <string_view>

namespace quivo::fuzz {

// Whether `text` is one whole JSON value.
bool is_json(std::string_view text);

// Whether `text`, read as JSON from its start up to where it stops being JSON (a posted call's
// payload may be broken: the shell reads its head first), is an object with the member "key"
// holding the string `key`.
bool starts_keyed_object(std::string_view text, std::string_view key);

}  // namespace quivo::fuzz
