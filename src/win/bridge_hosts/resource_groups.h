// The page bridge's image, resources and menu groups, in that order, sharing one table of
// shell-held resources per web view: images decoded by the system, menus shown as Win32 menus of
// the window found by its label, picks raised as a shell event to the listening documents.
#pragma once

#include <memory>
#include <vector>

#include "core/bridge/groups/event_group.h"
#include "core/bridge/operation_group.h"
#include "win/bridge_hosts/native_menus.h"

namespace quivo::win {

void add_resource_groups(std::vector<std::unique_ptr<OperationGroup>>& groups, EventGroup& events,
                         NativeMenus::WindowFinder find_window);

}  // namespace quivo::win
