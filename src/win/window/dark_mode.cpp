#include "win/window/dark_mode.h"

#include "win/base/system_function.h"

namespace quivo::win {

const DarkModeExports& system_dark_mode_exports() {
    static const DarkModeExports exports = [] {
        DarkModeExports found;
        found.app_mode = SystemFunction<decltype(found.app_mode)>(L"uxtheme.dll", 135).get();
        found.refresh_colour_policy =
            SystemFunction<decltype(found.refresh_colour_policy)>(L"uxtheme.dll", 104).get();
        found.allow_for_window =
            SystemFunction<decltype(found.allow_for_window)>(L"uxtheme.dll", 133).get();
        found.should_apps_use_dark =
            SystemFunction<decltype(found.should_apps_use_dark)>(L"uxtheme.dll", 132).get();
        return found;
    }();
    return exports;
}

SystemVersion read_system_version() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    static const SystemFunction<RtlGetVersionFunction> rtl_get_version{L"ntdll.dll",
                                                                       "RtlGetVersion"};
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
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
        exports.app_mode(uses_preferred_app_mode(version) ? kPreferredModeAllowDark : TRUE);
    }
    if (exports.refresh_colour_policy != nullptr) {
        exports.refresh_colour_policy();
    }
}

}  // namespace quivo::win
