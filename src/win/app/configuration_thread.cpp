#include "win/app/configuration_thread.h"

#include <windows.h>

#include <exception>
#include <optional>

#include "core/content/embedded_content.h"
#include "win/base/fatal_error.h"
#include "win/base/unique_handle.h"

namespace quivo::win {

namespace {

DWORD WINAPI run_work(void* parameter) {
    (*static_cast<std::function<void()>*>(parameter))();
    return 0;
}

}  // namespace

Status run_on_thread_with_stack(std::size_t stack_bytes, std::function<void()> work) {
    // Without the reservation flag, the size would set only the stack's initial commit.
    const UniqueKernelHandle thread(CreateThread(nullptr, stack_bytes, &run_work, &work,
                                                 STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr));
    if (!thread) {
        return last_win32_error();
    }
    // The thread uses `work` through a pointer into this frame, so returning earlier would leave
    // it dangling.
    WaitForSingleObject(thread.get(), INFINITE);
    return success();
}

Result<ShellContext> build_context_on_configuration_thread() {
    std::optional<ShellContext> built;
    const auto build = [&built] {
        try {
            built.emplace(build_shell_context(embedded_content()));
        } catch (const std::exception& failure) {
            write_standard_error_line(
                std::string("quivo: building the configuration failed during creation: ") +
                failure.what());
            ExitProcess(kFatalExitCode);
        } catch (...) {
            write_standard_error_line("quivo: building the configuration failed during creation");
            ExitProcess(kFatalExitCode);
        }
    };
    QUIVO_TRY_WITHIN(run_on_thread_with_stack(kConfigurationStackBytes, build),
                     "unable to create thread with 8MiB stack");
    return std::move(*built);
}

}  // namespace quivo::win
