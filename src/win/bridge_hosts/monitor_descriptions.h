// Display monitors as the window group describes them: the system's device name, bounds, work
// area and scale factor, read with GetMonitorInfoW and GetDpiForMonitor.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "core/bridge/groups/window_group.h"
#include "win/base/system_error.h"

namespace quivo::win {

// The monitor, or none for a null handle.
Result<std::optional<MonitorDescription>> describe_monitor(HMONITOR monitor);

// Every monitor, in the order EnumDisplayMonitors gives them.
Result<std::vector<MonitorDescription>> describe_all_monitors();

}  // namespace quivo::win
