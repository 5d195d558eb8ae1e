/*
 * Carries callables to the window's thread as messages. Posting moves a task to the heap and sends
 * its address in LPARAM; the window procedure takes it back, runs it and frees it. The window's
 * user data points to its MessageWindow, through which a throwing task reaches the loop control.
 */
#include "win/app/message_window.h"

#include <exception>

namespace quivo::win {

namespace {
constexpr wchar_t kClassName[] = L"QuivoDesktopMessageWindow";
constexpr UINT kRunTask = WM_APP + 1;
}  // namespace

Result<std::unique_ptr<MessageWindow>> MessageWindow::create(LoopControl& control) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &MessageWindow::procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);  // a second registration fails harmlessly

    std::unique_ptr<MessageWindow> created(new MessageWindow(control));
    created->window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                       instance, nullptr);
    if (created->window_ == nullptr) {
        return last_win32_error().within("failed to create the message window");
    }
    // Messages sent during creation arrive before this pointer is set; the procedure leaves them
    // to DefWindowProcW without reading it.
    SetWindowLongPtrW(created->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created.get()));
    return created;
}

MessageWindow::~MessageWindow() {
    if (window_ != nullptr) {
        // Cleared before the window goes, so a task dispatched from here on finds no owner and is
        // freed without running.
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
}

bool MessageWindow::post(std::function<void()> task) const {
    auto owned = std::make_unique<std::function<void()>>(std::move(task));
    // `owned` keeps the task until the post succeeds, so a failed post frees it.
    if (!PostMessageW(window_, kRunTask, 0, reinterpret_cast<LPARAM>(owned.get()))) {
        return false;
    }
    owned.release();  // the window procedure owns it now
    return true;
}

LRESULT CALLBACK MessageWindow::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message != kRunTask) {
        return DefWindowProcW(window, message, wparam, lparam);
    }
    // Taken over before the owner check, so the early return frees the task too.
    std::unique_ptr<std::function<void()>> task(reinterpret_cast<std::function<void()>*>(lparam));
    auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) {
        return 0;
    }
    // An exception must not unwind through the system's dispatch code that called this procedure.
    try {
        (*task)();
    } catch (const std::exception& failure) {
        self->control_.raise_fatal({std::string("posted task failed: ") + failure.what()});
    } catch (...) {
        self->control_.raise_fatal({"posted task failed"});
    }
    return 0;
}

}  // namespace quivo::win
