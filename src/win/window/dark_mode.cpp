/*
 * Looks up the uxtheme exports for dark mode, reads the Windows version and uses both to opt the
 * process in. The opt-in step takes the version and the pointers as arguments instead of fetching
 * them, so the caller runs the two lookups first.
 */
#include "win/window/dark_mode.h"

#include "win/base/system_function.h"

namespace quivo::win {

DarkModeExports system_dark_mode_exports() {
    static constinit const SystemFunction<decltype(DarkModeExports::app_mode)> app_mode{
        L"uxtheme.dll", std::uint16_t{135}};
    static constinit const SystemFunction<decltype(DarkModeExports::refresh_colour_policy)>
        refresh_colour_policy{L"uxtheme.dll", std::uint16_t{104}};
    static constinit const SystemFunction<decltype(DarkModeExports::allow_for_window)>
        allow_for_window{L"uxtheme.dll", std::uint16_t{133}};
    static constinit const SystemFunction<decltype(DarkModeExports::should_apps_use_dark)>
        should_apps_use_dark{L"uxtheme.dll", std::uint16_t{132}};
    return {app_mode.get(), refresh_colour_policy.get(), allow_for_window.get(),
            should_apps_use_dark.get()};
}

SystemVersion read_system_version() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    static constinit const SystemFunction<RtlGetVersionFunction> rtl_get_version{L"ntdll.dll",
                                                                                 "RtlGetVersion"};
    OSVERSIONINFOW info{};
    // RtlGetVersion reads this size to tell which structure it was given, so it must be set before
    // the call.
    info.dwOSVersionInfoSize = sizeof info;
    // Zero is the success status; otherwise the caller gets a value-initialised version.
    if (!rtl_get_version || rtl_get_version(&info) != 0) {
        return {};
    }
    return {info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

void allow_dark_mode_for_process(const SystemVersion& version, const DarkModeExports& exports) {
    if (!supports_dark_mode(version)) {
        return;
    }
    constexpr int kPreferredModeAllowDark = 1;
    if (exports.app_mode != nullptr) {
        // Both branches pass 1; the choice records which meaning the export has on this version.
        exports.app_mode(uses_preferred_app_mode(version) ? kPreferredModeAllowDark : TRUE);
    }
    // This follows the mode change so that the refresh works from the new mode.
    if (exports.refresh_colour_policy != nullptr) {
        exports.refresh_colour_policy();
    }
}

}  // namespace quivo::win
