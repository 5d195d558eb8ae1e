// What pages may call through the page bridge. Every operation a bridge group offers is listed
// once, in permission_table.cpp, with whether the shell grants it; the granted ones form the
// table, each row allowed only to pages of the local origin in the window "main".
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/glob_pattern.h"

namespace quivo {

// Where the calling page comes from: the shell's own local origin, or anywhere else.
enum class PageOrigin { local, remote };

// One row of the table. There are no scopes: an allowed operation is allowed whole.
struct AllowedOperation {
    std::string group;
    std::string operation;
    std::vector<GlobPattern> window_labels;   // the calling page's window must match one
    std::vector<GlobPattern> webview_labels;  // empty: no condition on the web view
    PageOrigin origin = PageOrigin::local;    // the only kind of page the row serves
};

class PermissionTable {
  public:
    PermissionTable() = default;

    // Every granted operation of every bridge group, for pages of the local origin in windows
    // whose label matches `window_label`.
    static PermissionTable with_default_grants(const GlobPattern& window_label);

    const AllowedOperation* find(std::string_view group, std::string_view operation) const;

    // The check the page bridge applies to every call.
    bool allowed(std::string_view group, std::string_view operation, std::string_view window_label,
                 PageOrigin origin) const;

    // Sorted by group, then operation.
    std::span<const AllowedOperation> rows() const { return rows_; }

  private:
    std::vector<AllowedOperation> rows_;
};

// The groups of the page bridge, the tray group included.
inline constexpr std::array<std::string_view, 9> kBridgeGroups = {
    "path", "event", "window", "webview", "app", "image", "resources", "menu", "tray"};

// The groups the shell sets up, in the order it sets them up: all but the tray group, so a
// granted tray operation still finds nothing to answer it.
inline constexpr std::array<std::string_view, 8> kGroupsSetUpByShell = {
    "path", "event", "window", "webview", "app", "image", "resources", "menu"};

bool is_group_set_up_by_shell(std::string_view group);

// Whether `operation` is an operation of bridge group `group` at all, granted or not: a
// refused call names one ("not allowed"), an unknown name names none ("not found").
bool is_bridge_operation(std::string_view group, std::string_view operation);

}  // namespace quivo
