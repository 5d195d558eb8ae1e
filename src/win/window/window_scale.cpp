/*
 * Reads DPI values and frame sizes through system functions that are looked up by name, since
 * older Windows versions lack some of them. Each query tries the most exact source first and falls
 * back to a coarser one. The DPI readers end at 96 instead of reporting a failure, so callers need
 * no error path.
 */
#include "win/window/window_scale.h"

#include "win/base/native_geometry.h"
#include "win/base/system_function.h"

namespace quivo::win {

namespace {

constexpr std::uint32_t kBaseDpiValue = 96;
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

const SystemFunction<GetDpiForMonitorFunction>& get_dpi_for_monitor() {
    static constinit const SystemFunction<GetDpiForMonitorFunction> function{L"shcore.dll",
                                                                             "GetDpiForMonitor"};
    return function;
}

const SystemFunction<GetDpiForWindowFunction>& get_dpi_for_window() {
    static constinit const SystemFunction<GetDpiForWindowFunction> function{L"user32.dll",
                                                                            "GetDpiForWindow"};
    return function;
}

}  // namespace

std::uint32_t monitor_dpi(HMONITOR monitor) {
    const auto& function = get_dpi_for_monitor();
    UINT dpi_x = 0;
    UINT dpi_y = 0;
    // The horizontal value stands for both axes, and a zero counts as a failure.
    if (!function || FAILED(function(monitor, kEffectiveDpi, &dpi_x, &dpi_y)) || dpi_x == 0) {
        return kBaseDpiValue;
    }
    return dpi_x;
}

std::uint32_t window_dpi(HWND window) {
    if (const auto& for_window = get_dpi_for_window()) {
        const UINT dpi = for_window(window);
        return dpi == 0 ? kBaseDpiValue : dpi;
    }
    // Tested here because monitor_dpi would answer 96 for a missing function and so hide the
    // device-context fallback below.
    if (get_dpi_for_monitor()) {
        return monitor_dpi(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST));
    }
    static constinit const SystemFunction<BOOL(WINAPI*)()> is_dpi_aware{L"user32.dll",
                                                                        "IsProcessDPIAware"};
    // For a process that is not DPI-aware the system scales the window itself, so 96 is the right
    // answer.
    if (is_dpi_aware && is_dpi_aware()) {
        if (HDC context = GetDC(window)) {
            const int dpi = GetDeviceCaps(context, LOGPIXELSX);
            ReleaseDC(window, context);
            if (dpi > 0) {
                return static_cast<std::uint32_t>(dpi);
            }
        }
    }
    return kBaseDpiValue;
}

FrameAllowance frame_allowance(HWND window, DWORD style, DWORD ex_style) {
    using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static constinit const SystemFunction<AdjustForDpiFunction> adjust_for_dpi{
        L"user32.dll", "AdjustWindowRectExForDpi"};
    const auto adjusted = [&](BOOL menu) {
        // Starting from an empty client area, the result is the frame alone: borders of 8 and a
        // 31-pixel top give left -8, top -31, right 8, bottom 8.
        RECT outer{};
        if (adjust_for_dpi && get_dpi_for_window()) {
            adjust_for_dpi(&outer, style, menu, ex_style, get_dpi_for_window()(window));
        } else {
            AdjustWindowRectEx(&outer, style, menu, ex_style);
        }
        return outer;
    };
    const RECT plain = adjusted(FALSE);
    FrameAllowance frame{pixel_rect(plain), 0};
    if (GetMenu(window) != nullptr) {
        // A menu pushes the top edge further up: -31 without it and -51 with it make a menu bar of
        // 20.
        frame.menu_bar = plain.top - adjusted(TRUE).top;
    }
    return frame;
}

}  // namespace quivo::win
