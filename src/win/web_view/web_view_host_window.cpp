/*
 * Creates the child window that the web view lives in and gives it new sizes later. Creation runs
 * in a fixed order: class, parent's client size, window, then a move to the top of its siblings. A
 * Win32 failure at any of these steps comes back as an error and leaves no window behind. The
 * window procedure acts only on focus and leaves every message to the default handling as well.
 */
#include "win/web_view/web_view_host_window.h"

#include "win/base/native_geometry.h"

namespace quivo::win {
namespace {

constexpr wchar_t kHostWindowClass[] = L"QuivoWebViewHost";

// Focus given to the host goes on to the runtime's window inside it.
LRESULT CALLBACK host_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SETFOCUS) {
        // GW_CHILD gives the topmost child, or null while the host is still empty; the host then
        // keeps the focus.
        if (const HWND runtime_window = GetWindow(window, GW_CHILD)) {
            SetFocus(runtime_window);
        }
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

Status register_host_window_class(HINSTANCE instance) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW;
    window_class.lpfnWndProc = &host_window_procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = kHostWindowClass;
    if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return last_win32_error();
    }
    return success();
}

}  // namespace

Result<HWND> create_web_view_host_window(HWND main_window, bool visible) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    QUIVO_TRY(register_host_window_class(instance));
    RECT client{};
    if (!GetClientRect(main_window, &client)) {
        return last_win32_error();
    }
    DWORD style = WS_CHILD | WS_CLIPCHILDREN;
    if (visible) {
        style |= WS_VISIBLE;
    }
    const HWND host = CreateWindowExW(0, kHostWindowClass, nullptr, style, client.left, client.top,
                                      rect_width(client), rect_height(client), main_window, nullptr,
                                      instance, nullptr);
    if (host == nullptr) {
        return last_win32_error();
    }
    if (!SetWindowPos(host, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)) {
        // The error is taken first because DestroyWindow may overwrite the thread's last error.
        const Error failure = last_win32_error();
        DestroyWindow(host);
        return failure;
    }
    return host;
}

Status resize_web_view_host_window(HWND host, LONG width, LONG height) {
    // SWP_NOZORDER makes the null insert-after handle ignored.
    if (!SetWindowPos(host, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE)) {
        return last_win32_error();
    }
    return success();
}

}  // namespace quivo::win
