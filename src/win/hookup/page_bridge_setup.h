// Readying the page bridge at start: its operation groups in their fixed order, and the per-run
// key every document's bridge client will carry. The web view reads both when it installs the
// bridge into its documents.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/config/permission_table.h"
#include "core/config/shell_config.h"
#include "win/base/system_error.h"

namespace quivo::win {

struct PageBridge {
    std::string key;
    // In set-up order; the tray group has rows in the permission table but is not set up, so
    // calls to it are not found.
    std::array<std::string_view, kGroupsSetUpByShell.size()> groups = kGroupsSetUpByShell;
    const PermissionTable* permissions = nullptr;
};

// Sets up every group in order; the first failure stops and is returned. The groups take no
// settings of their own (the configuration has none) and keep no state yet, so setting them up
// is recording them.
Result<PageBridge> set_up_page_bridge(const ShellContext& context, std::string key);

}  // namespace quivo::win
