#include "win/app/message_window.h"

#include "win/base/window_procedure.h"

namespace quivo::win {

namespace {
constexpr wchar_t kClassName[] = L"QuivoDesktopMessageWindow";
constexpr UINT kRunTask = WM_APP + 1;
}  // namespace

Result<std::unique_ptr<MessageWindow>> MessageWindow::create(LoopControl& control) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &WindowProcedure::of_class<&MessageWindow::on_message>;
    window_class.hInstance = instance;
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);  // a second registration fails harmlessly

    std::unique_ptr<MessageWindow> created(new MessageWindow(control));
    created->window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance, created.get());
    if (created->window_ == nullptr) {
        return last_win32_error().within("failed to create the message window");
    }
    return created;
}

MessageWindow::~MessageWindow() {
    if (window_ != nullptr) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

bool MessageWindow::post(std::function<void()> task) const {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    if (!PostMessageW(window_, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) {
        return false;
    }
    owned.release();  // the window procedure owns it now
    return true;
}

LRESULT MessageWindow::on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != kRunTask) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    const std::unique_ptr<std::function<void()>> task(
        reinterpret_cast<std::function<void()>*>(lparam));
    (*task)();
    return 0;
}

}  // namespace quivo::win
