// Now, as the shell's policies count time (a minute of renderer exits, the lapse of an
// unresponsive report): milliseconds since the system started. The standard library's steady
// clock would do the same but links the thread library's clock functions for it.
#pragma once

#include <windows.h>

#include <chrono>

namespace quivo::win {

inline std::chrono::steady_clock::time_point tick_clock_now() {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(GetTickCount64()));
}

}  // namespace quivo::win
