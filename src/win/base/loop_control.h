// What the event loop does after the message it has just dispatched: wait for the next one, or
// leave with an exit code. A fatal error raised while a message was handled is kept here and
// raised again by the loop once the handler has returned, since it cannot unwind through the
// system's callback.
#pragma once

#include <cstdint>
#include <optional>

#include "win/base/fatal_error.h"

namespace quivo::win {

class LoopControl {
  public:
    void request_exit(std::int32_t code) {
        if (!exit_code_) {
            exit_code_ = code;
        }
    }
    const std::optional<std::int32_t>& exit_code() const { return exit_code_; }

    void raise_fatal(FatalError error) {
        if (!fatal_) {
            fatal_ = std::move(error);
        }
    }
    const std::optional<FatalError>& fatal_error() const { return fatal_; }

    // Asked after every message: the code to leave the loop with, a fatal error reported first
    // (as kFatalExitCode), or nothing while the loop goes on.
    std::optional<std::int32_t> leave_with() const;

  private:
    std::optional<std::int32_t> exit_code_;
    std::optional<FatalError> fatal_;
};

}  // namespace quivo::win
