#include "win/hookup/refusal_debug_output.h"

#include <windows.h>

#include "win/base/wide_text.h"

namespace quivo::win {

void send_refusal_to_debug_output(std::string_view line) {
    if (auto wide = to_wide(line)) {
        wide.value().push_back(L'\n');
        OutputDebugStringW(wide.value().c_str());
    }
}

}  // namespace quivo::win
