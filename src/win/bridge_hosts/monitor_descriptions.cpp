/*
 * Turns monitor handles into descriptions with name, edges and scale. The full list is made in two
 * steps: the enumeration only collects handles, then each one is described in the same order, and
 * the first failure fails the whole list.
 */
#include "win/bridge_hosts/monitor_descriptions.h"

#include "core/window/window_geometry.h"
#include "win/base/native_geometry.h"
#include "win/base/wide_text.h"
#include "win/window/window_scale.h"

namespace quivo::win {

Result<std::optional<MonitorDescription>> describe_monitor(HMONITOR monitor) {
    if (monitor == nullptr) {
        return std::optional<MonitorDescription>();
    }
    MONITORINFOEXW info{};
    // The size tells GetMonitorInfoW that this is the extended structure; with the plain size it
    // would not fill szDevice.
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        return last_win32_error().within("reading a monitor");
    }
    std::string name = QUIVO_TRY(to_utf8(info.szDevice));
    return std::optional(MonitorDescription{std::move(name), pixel_rect(info.rcMonitor),
                                            pixel_rect(info.rcWork),
                                            scale_factor_of_dpi(monitor_dpi(monitor))});
}

Result<std::vector<MonitorDescription>> describe_all_monitors() {
    std::vector<HMONITOR> handles;
    const auto collect = [](HMONITOR monitor, HDC, RECT*, LPARAM found) -> BOOL {
        reinterpret_cast<std::vector<HMONITOR>*>(found)->push_back(monitor);
        return TRUE;
    };
    if (!EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&handles))) {
        return last_win32_error().within("listing the monitors");
    }
    std::vector<MonitorDescription> monitors;
    monitors.reserve(handles.size());
    for (const HMONITOR handle : handles) {
        std::optional<MonitorDescription> monitor = QUIVO_TRY(describe_monitor(handle));
        // The optional holds a value here: describe_monitor returns none only for a null handle,
        // and the enumeration gives real ones.
        monitors.push_back(std::move(*monitor));
    }
    return monitors;
}

}  // namespace quivo::win
