#include "win/base/loop_control.h"

namespace quivo::win {

std::optional<std::int32_t> LoopControl::leave_with() const {
    if (fatal_) {
        report_fatal_error("main", *fatal_);
        return kFatalExitCode;
    }
    return exit_code_;
}

}  // namespace quivo::win
