// Readying the page bridge at start: its operation groups in their fixed order, and the per-run
// key every document's bridge client will carry. The web view reads both when it installs the
// bridge into its documents.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/shell_config.h"
#include "win/system_error.h"

namespace quivo::win {

// The groups the shell sets up, in set-up order. The tray group has rows in the permission
// table but is not set up, so calls to it are not found.
inline constexpr std::array<std::string_view, 8> kPageBridgeGroups = {
    "path", "event", "window", "webview", "app", "image", "resources", "menu"};

struct PageBridge {
    std::string key;
    std::array<std::string_view, kPageBridgeGroups.size()> groups = kPageBridgeGroups;
    const PermissionTable* permissions = nullptr;
};

// Sets up every group in order; the first failure stops and is returned. The groups take no
// settings of their own (the configuration has none) and keep no state yet, so setting them up
// is recording them.
Result<PageBridge> set_up_page_bridge(const ShellContext& context, std::string key);

}  // namespace quivo::win
