// Reading scale factors from the system: of a monitor, and of a window.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/window/window_geometry.h"

namespace quivo::win {

// The monitor's effective DPI (GetDpiForMonitor); 96 where the function is missing or fails.
std::uint32_t monitor_dpi(HMONITOR monitor);

// The window's DPI: GetDpiForWindow where it exists (0 counts as 96); else the effective DPI
// of the nearest monitor; else, for a DPI-aware process, LOGPIXELSX of the window's device
// context; else 96.
std::uint32_t window_dpi(HWND window);

// What the frame of `window` adds around its client area for the style, at the window's DPI where
// the system can do that (AdjustWindowRectExForDpi with GetDpiForWindow), else at the system DPI;
// the menu bar counts when the window has one (one row of it).
FrameAllowance frame_allowance(HWND window, DWORD style, DWORD ex_style);

}  // namespace quivo::win
