// The process-wide DPI awareness, set once at run time (the manifest declares none): the newest
// of the system's three functions that exists is used.
#pragma once

#include <windows.h>

namespace quivo::win {

struct DpiAwarenessFunctions {
    BOOL(WINAPI* set_awareness_context)(DPI_AWARENESS_CONTEXT) = nullptr;  // user32, Windows 10
    HRESULT(WINAPI* set_awareness)(int) = nullptr;                         // shcore, Windows 8.1
    BOOL(WINAPI* set_dpi_aware)() = nullptr;                               // user32, Vista
};

enum class DpiAwarenessSet { per_monitor_v2, per_monitor, per_monitor_shcore, system_aware, none };

// The functions as this system has them.
DpiAwarenessFunctions system_dpi_awareness_functions();

// Per-monitor v2, falling back to per-monitor with the same function, else the older functions
// in order. Says which call took effect (the last one tried, when all fail).
DpiAwarenessSet set_process_dpi_awareness(const DpiAwarenessFunctions& functions);

}  // namespace quivo::win
