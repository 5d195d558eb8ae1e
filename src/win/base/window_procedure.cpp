#include "win/base/window_procedure.h"

#include <exception>
#include <string>

namespace quivo::win {

void WindowProcedure::fail(LoopControl* loop, const char* what) noexcept {
    FatalError error{what};
    try {
        throw;
    } catch (const std::exception& failure) {
        error.message.append(": ").append(failure.what());
    } catch (...) {
    }
    if (loop != nullptr) {
        loop->raise_fatal(std::move(error));
        return;
    }
    report_fatal_error("main", error);
    ExitProcess(kFatalExitCode);
}

}  // namespace quivo::win
