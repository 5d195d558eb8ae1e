// The hidden message-only window of the main thread. Work that starts on another thread never
// touches a window itself: it posts a task here, and the main thread runs it inside the loop.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "win/base/loop_control.h"
#include "win/base/system_error.h"

namespace quivo::win {

class MessageWindow {
  public:
    // Creates the window on the calling thread, which must be the main thread. A task that
    // throws becomes a fatal error of `control`.
    static Result<std::unique_ptr<MessageWindow>> create(LoopControl& control);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Safe from any thread. False when the task could not be posted (it is then dropped).
    bool post(std::function<void()> task) const;

    HWND handle() const { return window_; }

  private:
    explicit MessageWindow(LoopControl& control) : control_(control) {}
    friend struct WindowProcedure;
    static constexpr const char* kMessageFailure = "posted task failed";
    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LoopControl* loop_for_failures() const { return &control_; }

    LoopControl& control_;
    HWND window_ = nullptr;
};

}  // namespace quivo::win
