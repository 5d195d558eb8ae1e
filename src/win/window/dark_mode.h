// Dark mode: permitting it for the process, and the system's undocumented uxtheme exports the
// shell uses for it (taken by ordinal; any of them may be missing and is then skipped).
#pragma once

#include <windows.h>

#include "core/config/system_version.h"

namespace quivo::win {

struct DarkModeExports {
    // Ordinal 135: set-preferred-app-mode from build 18362 on, allow-dark-mode-for-app before.
    // Both take one integer-sized argument (the mode 1 = allow dark, or TRUE).
    int(WINAPI* app_mode)(int) = nullptr;
    void(WINAPI* refresh_colour_policy)() = nullptr;  // ordinal 104
    // These two take and give a one-byte bool: reading a BOOL would take the undefined upper
    // bytes of the return register along.
    bool(WINAPI* allow_for_window)(HWND, bool) = nullptr;  // ordinal 133
    bool(WINAPI* should_apps_use_dark)() = nullptr;        // ordinal 132
};

// The exports as uxtheme.dll has them (looked up once per process).
DarkModeExports system_dark_mode_exports();

// The version from RtlGetVersion (GetVersionEx would be capped by the manifest).
SystemVersion read_system_version();

// Permits dark mode for the process when the version supports it; does nothing otherwise.
void allow_dark_mode_for_process(const SystemVersion& version, const DarkModeExports& exports);

}  // namespace quivo::win
