// Where the shell says why it refused a page's call: the debug output, which nothing records
// unless a debugger listens (under Wine, WINEDEBUG=+debugstr shows it on standard error). No
// file and no console: in normal use the line goes nowhere.
#pragma once

#include <string_view>

namespace quivo::win {

// The report of the page bridge's dispatcher: hands `line` to OutputDebugStringW.
void send_refusal_to_debug_output(std::string_view line);

}  // namespace quivo::win
