#include "win/web_view/completion_wait.h"

#include <windows.h>

namespace quivo::win {

Status dispatch_messages_until(const bool& done) {
    while (!done) {
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == -1) {
            return last_win32_error();
        }
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return Error::message("the event loop was told to quit while the runtime started");
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return success();
}

}  // namespace quivo::win
