// quivo.exe: the entry point. Builds the shell's context, creates the event loop and runs it;
// the process ends from here with the loop's exit code (0), or 101 after a fatal error.
#include <windows.h>

#include <cstdint>
#include <string>

#include "win/app/application.h"
#include "win/app/bridge_key.h"
#include "win/app/configuration_thread.h"
#include "win/base/fatal_error.h"
#include "win/web_view/fixed_runtime_folder.h"

namespace {

using namespace quivo::win;

std::int32_t run_shell() {
    auto bridge_key = draw_bridge_key();
    if (!bridge_key) {
        report_fatal_error("main", {bridge_key.error().describe()});
        return kFatalExitCode;
    }

    auto context = build_context_on_configuration_thread();
    if (!context) {
        report_fatal_error("main", {context.error().describe()});
        return kFatalExitCode;
    }

    if (Status pointed = point_loader_at_fixed_runtime(context.value().config.bundle); !pointed) {
        report_fatal_error("main", {pointed.error().describe()});
        return kFatalExitCode;
    }

    auto application =
        Application::create(std::move(context).value(), std::move(bridge_key).value());
    if (!application) {
        report_fatal_error(
            "main", {"error while running Quivo desktop shell: " + application.error().describe()});
        return kFatalExitCode;
    }
    return application.value()->run();
}

}  // namespace

// The command line is accepted and ignored.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Everything the run owns is released inside run_shell; the process ends here, without
    // further clean-up.
    ExitProcess(static_cast<UINT>(run_shell()));
}
