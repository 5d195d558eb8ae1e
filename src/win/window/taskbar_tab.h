// Adding a window to the taskbar through the system's taskbar-list object.
#pragma once

#include <windows.h>

namespace quivo::win {

// Initialises COM on the calling thread as a single-threaded apartment, once per thread; the
// result is not needed (an apartment set up earlier serves as well).
void ensure_com_apartment();

// AddTab for the window; failures are ignored, the window works without a taskbar button.
void add_taskbar_tab(HWND window);

}  // namespace quivo::win
