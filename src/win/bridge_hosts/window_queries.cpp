/*
 * Looks a window up by label, then asks Win32 or the window object for its current state; no
 * answer is cached here. Methods that take a label go through window(), and QUIVO_TRY returns its
 * error to the caller before the handle is used. Where a Win32 read reports failure, the system
 * error is returned with a note of what was being read. Monitor questions first pick a monitor
 * handle and leave its description to the shared helpers.
 */
#include "win/bridge_hosts/window_queries.h"

#include "win/base/native_geometry.h"
#include "win/base/wide_text.h"
#include "win/bridge_hosts/monitor_descriptions.h"

namespace quivo::win {

// A registered window whose native handle is null is refused like an unknown label, so callers can
// pass handle() to Win32 without checking it.
Result<MainWindow*> WindowQueries::window(std::string_view label) const {
    MainWindow* found = windows_.find(std::string(label));
    if (found == nullptr || found->handle() == nullptr) {
        return Error::message("no window is labelled \"" + std::string(label) + "\"");
    }
    return found;
}

std::vector<std::string> WindowQueries::window_labels() {
    std::vector<std::string> labels;
    // Labels come straight from the registry, without the handle check that window() makes.
    windows_.for_each([&](const MainWindow& window) { labels.push_back(window.label()); });
    return labels;
}

bool WindowQueries::has_window(std::string_view label) {
    return window(label).ok();
}

Result<double> WindowQueries::scale_factor(std::string_view label) {
    return QUIVO_TRY(window(label))->scale_factor();
}

Result<PixelRect> WindowQueries::inner_rect(std::string_view label) {
    const HWND handle = QUIVO_TRY(window(label))->handle();
    RECT client{};
    POINT origin{0, 0};
    // GetClientRect reports left and top as 0, so right and bottom are the width and height;
    // ClientToScreen supplies the missing screen position. A client area of 800 by 600 whose
    // corner is at (108, 131) becomes 108, 131, 908, 731.
    if (!GetClientRect(handle, &client) || !ClientToScreen(handle, &origin)) {
        return last_win32_error().within("reading the window's client area");
    }
    return PixelRect{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
}

Result<PixelRect> WindowQueries::outer_rect(std::string_view label) {
    RECT outer{};
    // Covers the frame as well as the client area and is already in screen coordinates, so no
    // mapping is needed.
    if (!GetWindowRect(QUIVO_TRY(window(label))->handle(), &outer)) {
        return last_win32_error().within("reading the window's rectangle");
    }
    return pixel_rect(outer);
}

Result<bool> WindowQueries::state(std::string_view label, WindowState state) {
    MainWindow* window = QUIVO_TRY(this->window(label));
    const HWND handle = window->handle();
    // Read from the live window once for the resizable, maximizable and minimizable cases, so
    // style changes made after creation count.
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(handle, GWL_STYLE));
    switch (state) {
        case WindowState::fullscreen:
            return window->is_fullscreen();
        case WindowState::minimized:
            return IsIconic(handle) != FALSE;
        case WindowState::maximized:
            return IsZoomed(handle) != FALSE;
        case WindowState::focused:
            // The foreground window, not the thread's active one: a window stays its thread's
            // active window while another program has the keyboard.
            return GetForegroundWindow() == handle;
        case WindowState::decorated:
            return window->is_decorated();
        case WindowState::resizable:
            return (style & WS_SIZEBOX) != 0;
        case WindowState::maximizable:
            return (style & WS_MAXIMIZEBOX) != 0;
        case WindowState::minimizable:
            return (style & WS_MINIMIZEBOX) != 0;
        case WindowState::closable: {
            // The close button follows the system menu's close item.
            const UINT close = GetMenuState(GetSystemMenu(handle, FALSE), SC_CLOSE, MF_BYCOMMAND);
            // GetMenuState returns -1 when there is no close item, which counts as not closable;
            // an existing item must be neither greyed nor disabled.
            return close != static_cast<UINT>(-1) && (close & (MF_GRAYED | MF_DISABLED)) == 0;
        }
        case WindowState::visible:
            return IsWindowVisible(handle) != FALSE;
        case WindowState::enabled:
            return IsWindowEnabled(handle) != FALSE;
        case WindowState::always_on_top:
            // Topmost is an extended style, so the style word read above does not hold it.
            return (GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    }
    // Reached only by a value outside the cases above, such as a number cast to WindowState.
    return Error::message("unknown window state");
}

Result<std::string> WindowQueries::title(std::string_view label) {
    const HWND handle = QUIVO_TRY(window(label))->handle();
    // GetWindowTextW returns 0 both for an empty title and for a failure. Clearing the last error
    // first tells them apart; a stale error would turn an empty title into a failure.
    SetLastError(ERROR_SUCCESS);
    const int length = GetWindowTextLengthW(handle);
    // One extra character leaves room for the terminator: a five-letter title needs a buffer of
    // six.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(handle, text.data(), length + 1);
    if (copied == 0 && GetLastError() != ERROR_SUCCESS) {
        return last_win32_error().within("reading the window's title");
    }
    // Drops the terminator, and also any surplus, because the reported length may be larger than
    // the text actually copied.
    text.resize(static_cast<std::size_t>(copied));
    return to_utf8(text);
}

Result<ColourTheme> WindowQueries::theme(std::string_view label) {
    return QUIVO_TRY(window(label))->theme();
}

Result<PhysicalPoint> WindowQueries::cursor_position() {
    POINT cursor{};
    if (!GetCursorPos(&cursor)) {
        return last_win32_error().within("reading the cursor position");
    }
    return physical_point(cursor);
}

Result<std::optional<MonitorDescription>> WindowQueries::monitor_of_window(std::string_view label) {
    // Nearest gives a window lying outside every monitor the closest one instead of none.
    return describe_monitor(
        MonitorFromWindow(QUIVO_TRY(window(label))->handle(), MONITOR_DEFAULTTONEAREST));
}

Result<std::optional<MonitorDescription>> WindowQueries::primary_monitor() {
    // The primary monitor's top-left corner is the origin of the virtual screen, so (0, 0) selects
    // it.
    return describe_monitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

Result<std::optional<MonitorDescription>> WindowQueries::monitor_at(PhysicalPoint point) {
    // Unlike the window lookup, a point on no monitor yields a null handle here, not the nearest
    // monitor.
    return describe_monitor(MonitorFromPoint({point.x, point.y}, MONITOR_DEFAULTTONULL));
}

Result<std::vector<MonitorDescription>> WindowQueries::monitors() {
    return describe_all_monitors();
}

// A maximised window is restored; any other, a minimised one included, is maximised. The only
// error returned is that of the lookup.
Status WindowQueries::toggle_maximize(std::string_view label) {
    const HWND handle = QUIVO_TRY(window(label))->handle();
    // The return value is the previous visibility, not success.
    ShowWindow(handle, IsZoomed(handle) ? SW_RESTORE : SW_MAXIMIZE);
    return success();
}

Status WindowQueries::destroy(std::string_view label) {
    // The call is answered from inside an event of the window's own web view, which must not be
    // released under it: the window goes from its next message.
    return QUIVO_TRY(window(label))->destroy_later();
}

}  // namespace quivo::win
