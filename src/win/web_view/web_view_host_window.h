// The child window that holds the web view inside the main window: it covers the main window's
// client area, and the runtime puts its own windows into it.
#pragma once

#include <windows.h>

#include "win/base/system_error.h"

namespace quivo::win {

// Registers the host window class (once is enough; a second registration is no failure) and
// creates the host window over the whole client area of `main_window`, above its siblings.
Result<HWND> create_web_view_host_window(HWND main_window, bool visible);

// Gives the host window `width` x `height` at 0, 0 of its parent, without activating it or
// changing its place among its siblings.
Status resize_web_view_host_window(HWND host, LONG width, LONG height);

}  // namespace quivo::win
