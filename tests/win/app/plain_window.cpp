// The baseline of the start-up benchmark: the least a Win32 program does to show one window.
#include <windows.h>

namespace {

// Registers a window class, creates and shows one window of it, then pumps messages until that
// window is destroyed. The WM_DESTROY branch posts WM_QUIT, which ends the loop in wWinMain;
// without it the process would keep running with no window.
LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = L"PlainWindow";
    RegisterClassExW(&window_class);
    HWND window = CreateWindowExW(0, L"PlainWindow", L"Plain", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 1280, 820, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    ShowWindow(window, SW_SHOW);
    MSG message;
    // GetMessageW returns 0 for WM_QUIT but -1 on an error, so the comparison with 0 ends the loop
    // in both cases.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
