// The hidden message-only window of the main thread: where work that starts on another thread
// would post what it needs done, since such work never touches a window itself. Nothing posts to
// it yet (the configuration thread ends before the first window), so it only exists.
#pragma once

#include <windows.h>

#include <memory>

#include "win/base/system_error.h"

namespace quivo::win {

class MessageWindow {
  public:
    // Creates the window on the calling thread, which must be the main thread.
    static Result<std::unique_ptr<MessageWindow>> create();
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    HWND handle() const { return window_; }

  private:
    MessageWindow() = default;

    HWND window_ = nullptr;
};

}  // namespace quivo::win
