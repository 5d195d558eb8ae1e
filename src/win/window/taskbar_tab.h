// Adding a window to the taskbar through the system's taskbar-list object.
#pragma once

#include <windows.h>

namespace quivo::win {

// AddTab for the window, on a thread in a COM apartment; failures are ignored, the window works
// without a taskbar button.
void add_taskbar_tab(HWND window);

}  // namespace quivo::win
