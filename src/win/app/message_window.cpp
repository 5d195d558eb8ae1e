#include "win/app/message_window.h"

namespace quivo::win {

namespace {
constexpr wchar_t kClassName[] = L"QuivoDesktopMessageWindow";
}  // namespace

Result<std::unique_ptr<MessageWindow>> MessageWindow::create() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &DefWindowProcW;
    window_class.hInstance = instance;
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);  // a second registration fails harmlessly

    std::unique_ptr<MessageWindow> created(new MessageWindow);
    created->window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance, nullptr);
    if (created->window_ == nullptr) {
        return last_win32_error().within("failed to create the message window");
    }
    return created;
}

MessageWindow::~MessageWindow() {
    if (window_ != nullptr) {
        DestroyWindow(window_);
    }
}

}  // namespace quivo::win
