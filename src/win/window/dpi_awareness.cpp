/*
 * Resolves the system's DPI awareness functions by name at run time and calls the newest one
 * present. An older function is used only when the newer ones do not exist, not when a newer one
 * fails.
 */
#include "win/window/dpi_awareness.h"

#include "win/base/system_function.h"

namespace quivo::win {

namespace {
constexpr int kProcessPerMonitorDpiAware = 2;  // PROCESS_PER_MONITOR_DPI_AWARE
}

DpiAwarenessFunctions system_dpi_awareness_functions() {
    static constinit const SystemFunction<decltype(DpiAwarenessFunctions::set_awareness_context)>
        set_context{L"user32.dll", "SetProcessDpiAwarenessContext"};
    static constinit const SystemFunction<decltype(DpiAwarenessFunctions::set_awareness)>
        set_awareness{L"shcore.dll", "SetProcessDpiAwareness"};
    static constinit const SystemFunction<decltype(DpiAwarenessFunctions::set_dpi_aware)> set_aware{
        L"user32.dll", "SetProcessDPIAware"};
    return {set_context.get(), set_awareness.get(), set_aware.get()};
}

DpiAwarenessSet set_process_dpi_awareness(const DpiAwarenessFunctions& functions) {
    if (functions.set_awareness_context != nullptr) {
        if (functions.set_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) {
            return DpiAwarenessSet::per_monitor_v2;
        }
        // A system may have this function and still refuse the v2 context, so plain per-monitor
        // awareness is requested next. The outcome of this call is not checked: the returned value
        // names the call made, not its success.
        functions.set_awareness_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
        return DpiAwarenessSet::per_monitor;
    }
    if (functions.set_awareness != nullptr) {
        functions.set_awareness(kProcessPerMonitorDpiAware);
        return DpiAwarenessSet::per_monitor_shcore;
    }
    if (functions.set_dpi_aware != nullptr) {
        functions.set_dpi_aware();
        return DpiAwarenessSet::system_aware;
    }
    return DpiAwarenessSet::none;
}

}  // namespace quivo::win
