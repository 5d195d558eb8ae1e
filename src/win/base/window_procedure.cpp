#include "win/base/window_procedure.h"

#include <exception>
#include <string>

namespace quivo::win {

void* WindowProcedure::owner_of(HWND window, UINT message, LPARAM lparam) noexcept {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void WindowProcedure::fail(LoopControl* loop, const char* what) noexcept {
    FatalError error{what};
    try {
        throw;
    } catch (const std::exception& failure) {
        error.message.append(": ").append(failure.what());
    } catch (...) {
    }
    if (loop == nullptr) {
        report_fatal_error("main", error);
        ExitProcess(kFatalExitCode);
    }
    loop->raise_fatal(std::move(error));
}

}  // namespace quivo::win
