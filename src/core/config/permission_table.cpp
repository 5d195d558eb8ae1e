/*
 * Holds the list of bridge operations and answers which of them a page may call. While compiling,
 * the readable rows are packed into one run of name characters plus small fixed-size records. At
 * run time with_default_grants turns the granted records into sorted rows that own their strings,
 * and find and allowed search those rows. is_bridge_operation reads the packed records instead,
 * because refused operations never reach the table and must still be told apart from unknown
 * names.
 */
#include "core/config/permission_table.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

namespace quivo {
namespace {

// The group words used by the rows below. Each must also stand in kBridgeGroups, spelled the same,
// because the packing step looks up its index there.
constexpr std::string_view kPath = "path";
constexpr std::string_view kEvent = "event";
constexpr std::string_view kWindow = "window";
constexpr std::string_view kWebview = "webview";
constexpr std::string_view kApp = "app";
constexpr std::string_view kImage = "image";
constexpr std::string_view kResources = "resources";
constexpr std::string_view kMenu = "menu";
constexpr std::string_view kTray = "tray";

// The readable form of a row, used as input to pack_operations. A new operation is added in this
// form, and the packed sizes and offsets follow from it.
struct BridgeOperation {
    std::string_view group;
    std::string_view name;
    bool granted;
};

constexpr bool kGranted = true;
constexpr bool kRefused = false;

// Every operation of every bridge group. Pages may query windows and monitors but change
// nothing about them beyond toggling the maximised state and destroying the window, which lets
// a page that vetoed a close request finish it.
constexpr BridgeOperation kBridgeOperations[] = {
    // Well-known folders and path arithmetic.
    {kPath, "resolve_folder", kGranted},
    {kPath, "resolve", kGranted},
    {kPath, "normalize", kGranted},
    {kPath, "join", kGranted},
    {kPath, "dirname", kGranted},
    {kPath, "extname", kGranted},
    {kPath, "basename", kGranted},
    {kPath, "is_absolute", kGranted},

    {kEvent, "listen", kGranted},
    {kEvent, "unlisten", kGranted},
    {kEvent, "emit", kGranted},
    {kEvent, "emit_to", kGranted},

    // Queries of windows and monitors.
    {kWindow, "list_windows", kGranted},
    {kWindow, "scale_factor", kGranted},
    {kWindow, "inner_position", kGranted},
    {kWindow, "outer_position", kGranted},
    {kWindow, "inner_size", kGranted},
    {kWindow, "outer_size", kGranted},
    {kWindow, "is_fullscreen", kGranted},
    {kWindow, "is_minimized", kGranted},
    {kWindow, "is_maximized", kGranted},
    {kWindow, "is_focused", kGranted},
    {kWindow, "is_decorated", kGranted},
    {kWindow, "is_resizable", kGranted},
    {kWindow, "is_maximizable", kGranted},
    {kWindow, "is_minimizable", kGranted},
    {kWindow, "is_closable", kGranted},
    {kWindow, "is_visible", kGranted},
    {kWindow, "is_enabled", kGranted},
    {kWindow, "is_always_on_top", kGranted},
    {kWindow, "title", kGranted},
    {kWindow, "theme", kGranted},
    {kWindow, "cursor_position", kGranted},
    {kWindow, "current_monitor", kGranted},
    {kWindow, "primary_monitor", kGranted},
    {kWindow, "monitor_from_point", kGranted},
    {kWindow, "available_monitors", kGranted},
    {kWindow, "toggle_maximize", kGranted},
    {kWindow, "destroy", kGranted},
    // Changes to windows.
    {kWindow, "create", kRefused},
    {kWindow, "close", kRefused},
    {kWindow, "show", kRefused},
    {kWindow, "hide", kRefused},
    {kWindow, "minimize", kRefused},
    {kWindow, "unminimize", kRefused},
    {kWindow, "maximize", kRefused},
    {kWindow, "unmaximize", kRefused},
    {kWindow, "center", kRefused},
    {kWindow, "set_title", kRefused},
    {kWindow, "set_size", kRefused},
    {kWindow, "set_min_size", kRefused},
    {kWindow, "set_max_size", kRefused},
    {kWindow, "set_position", kRefused},
    {kWindow, "set_focus", kRefused},
    {kWindow, "set_fullscreen", kRefused},
    {kWindow, "set_resizable", kRefused},
    {kWindow, "set_maximizable", kRefused},
    {kWindow, "set_minimizable", kRefused},
    {kWindow, "set_closable", kRefused},
    {kWindow, "set_enabled", kRefused},
    {kWindow, "set_decorations", kRefused},
    {kWindow, "set_shadow", kRefused},
    {kWindow, "set_always_on_top", kRefused},
    {kWindow, "set_always_on_bottom", kRefused},
    {kWindow, "set_visible_on_all_workspaces", kRefused},
    {kWindow, "set_content_protected", kRefused},
    {kWindow, "set_skip_taskbar", kRefused},
    {kWindow, "set_icon", kRefused},
    {kWindow, "set_theme", kRefused},
    {kWindow, "set_background_colour", kRefused},
    {kWindow, "set_effects", kRefused},
    {kWindow, "set_progress_bar", kRefused},
    {kWindow, "set_cursor_icon", kRefused},
    {kWindow, "set_cursor_visible", kRefused},
    {kWindow, "set_cursor_grab", kRefused},
    {kWindow, "set_cursor_position", kRefused},
    {kWindow, "set_ignore_cursor_events", kRefused},
    {kWindow, "start_dragging", kRefused},
    {kWindow, "start_resize_dragging", kRefused},
    {kWindow, "request_user_attention", kRefused},

    {kWebview, "list_webviews", kGranted},
    {kWebview, "webview_position", kGranted},
    {kWebview, "webview_size", kGranted},
    {kWebview, "toggle_devtools", kGranted},
    {kWebview, "create_webview", kRefused},
    {kWebview, "create_webview_window", kRefused},
    {kWebview, "close_webview", kRefused},
    {kWebview, "show_webview", kRefused},
    {kWebview, "hide_webview", kRefused},
    {kWebview, "reparent_webview", kRefused},
    {kWebview, "set_webview_position", kRefused},
    {kWebview, "set_webview_size", kRefused},
    {kWebview, "set_webview_focus", kRefused},
    {kWebview, "set_webview_zoom", kRefused},
    {kWebview, "set_webview_background_colour", kRefused},
    {kWebview, "clear_browsing_data", kRefused},

    {kApp, "name", kGranted},
    {kApp, "version", kGranted},
    {kApp, "identifier", kGranted},
    {kApp, "runtime_version", kGranted},
    {kApp, "package_kind", kGranted},
    {kApp, "register_listener", kGranted},
    {kApp, "remove_listener", kGranted},
    {kApp, "default_window_icon", kRefused},
    {kApp, "set_theme", kRefused},
    {kApp, "show", kRefused},
    {kApp, "hide", kRefused},
    {kApp, "data_store_identifiers", kRefused},
    {kApp, "remove_data_store", kRefused},

    {kImage, "create_empty", kGranted},
    {kImage, "from_bytes", kGranted},
    {kImage, "from_path", kGranted},
    {kImage, "rgba", kGranted},
    {kImage, "size", kGranted},

    {kResources, "close", kGranted},

    {kMenu, "create", kGranted},
    {kMenu, "create_default", kGranted},
    {kMenu, "append", kGranted},
    {kMenu, "prepend", kGranted},
    {kMenu, "insert", kGranted},
    {kMenu, "remove", kGranted},
    {kMenu, "remove_at", kGranted},
    {kMenu, "items", kGranted},
    {kMenu, "item", kGranted},
    {kMenu, "popup", kGranted},
    {kMenu, "set_as_app_menu", kGranted},
    {kMenu, "set_as_window_menu", kGranted},
    {kMenu, "set_as_window_list_menu", kGranted},
    {kMenu, "set_as_help_menu", kGranted},
    {kMenu, "text", kGranted},
    {kMenu, "set_text", kGranted},
    {kMenu, "is_enabled", kGranted},
    {kMenu, "set_enabled", kGranted},
    {kMenu, "is_checked", kGranted},
    {kMenu, "set_checked", kGranted},
    {kMenu, "set_accelerator", kGranted},
    {kMenu, "set_icon", kGranted},

    {kTray, "create", kGranted},
    {kTray, "find", kGranted},
    {kTray, "remove", kGranted},
    {kTray, "set_icon", kGranted},
    {kTray, "set_menu", kGranted},
    {kTray, "set_tooltip", kGranted},
    {kTray, "set_title", kGranted},
    {kTray, "set_visible", kGranted},
    {kTray, "set_icon_folder", kGranted},
    {kTray, "set_icon_as_template", kGranted},
    {kTray, "set_menu_on_left_click", kGranted},
};

// The rows above are only read while compiling: the image holds one block of names and four
// bytes a row, instead of two string views (and their relocations) a row.
constexpr std::size_t kOperationCount = std::size(kBridgeOperations);

// Adds up the lengths of all names without terminators. It is constexpr so that the sum can serve
// as the size of the character array in PackedOperations.
constexpr std::size_t names_size() {
    std::size_t size = 0;
    for (const auto& operation : kBridgeOperations) {
        size += operation.name.size();
    }
    return size;
}

// The name is found by offset and length alone, since the names lie end to end with no separator
// or terminator between them.
struct PackedOperation {
    std::uint16_t name_offset;
    std::uint8_t name_size;
    std::uint8_t group_and_grant;  // index in kBridgeGroups, times two, plus one if granted
};

// Both arrays get their sizes from kBridgeOperations, so they are filled exactly, with no spare
// room.
struct PackedOperations {
    std::array<char, names_size()> names{};
    std::array<PackedOperation, kOperationCount> rows{};
};

// Walks the rows in their written order and keeps a running offset into the shared characters. The
// first row, "resolve_folder" in group "path", gets offset 0, size 14 and a last byte of 0 * 2 + 1
// = 1; the next, "resolve", starts at offset 14 with size 7.
constexpr PackedOperations pack_operations() {
    PackedOperations packed;
    std::size_t offset = 0;
    for (std::size_t i = 0; i < kOperationCount; ++i) {
        const BridgeOperation& operation = kBridgeOperations[i];
        std::size_t group = 0;
        // The search has no end check. A group word missing from kBridgeGroups would read past the
        // array, which is not allowed in a constant expression, so the build stops instead of
        // packing a wrong index.
        while (kBridgeGroups[group] != operation.group) {
            ++group;
        }
        for (std::size_t c = 0; c < operation.name.size(); ++c) {
            packed.names[offset + c] = operation.name[c];
        }
        // The casts narrow without a word of warning, so the values must fit: a name may have at
        // most 255 characters, and the assertion below covers the offset and the group. A granted
        // "window" operation, group index 2, packs as 5 and a refused one as 4.
        packed.rows[i] = {static_cast<std::uint16_t>(offset),
                          static_cast<std::uint8_t>(operation.name.size()),
                          static_cast<std::uint8_t>(group * 2 + (operation.granted ? 1 : 0))};
        offset += operation.name.size();
    }
    return packed;
}

// Being constexpr, the packing runs in the compiler, so nothing has to be built at start-up and
// the result is constant data.
constexpr PackedOperations kPackedOperations = pack_operations();
// Keeps each offset within 16 bits and each group index below 128, as the largest packed byte is
// then 127 * 2 + 1 = 255.
static_assert(kPackedOperations.names.size() < 65536 && kBridgeGroups.size() < 128);

// Whole-number division drops the grant bit, so 4 and 5 both give index 2, "window".
std::string_view group_of(const PackedOperation& row) {
    return kBridgeGroups[row.group_and_grant / 2];
}

// The view points into the constant character block, so it stays valid for the whole run, but it
// is not null-terminated: its length must travel with it.
std::string_view name_of(const PackedOperation& row) {
    return {kPackedOperations.names.data() + row.name_offset, row.name_size};
}

bool is_granted(const PackedOperation& row) {
    return (row.group_and_grant & 1) != 0;
}

// Takes a row on the left and a key on the right, the order in which std::lower_bound calls it. It
// must rank rows exactly as the sort in with_default_grants does, or the binary search would miss
// rows that are there.
bool key_less(const AllowedOperation& row, std::pair<std::string_view, std::string_view> key) {
    // Compared as views on both sides: clang's standard library has no mixed tuple ordering.
    const std::string_view group = row.group;
    const std::string_view operation = row.operation;
    return std::tie(group, operation) < std::tie(key.first, key.second);
}

}  // namespace

// Builds one row per granted operation, each with its own copy of the label pattern. Refused
// operations get no row at all, so their absence is what refuses them, and as every row is for the
// local origin, the resulting table allows nothing to remote pages.
PermissionTable PermissionTable::with_default_grants(const GlobPattern& window_label) {
    PermissionTable table;
    for (const auto& operation : kPackedOperations.rows) {
        if (is_granted(operation)) {
            table.rows_.push_back({.group = std::string(group_of(operation)),
                                   .operation = std::string(name_of(operation)),
                                   .window_labels = {window_label},
                                   .webview_labels = {},
                                   .origin = PageOrigin::local});
        }
    }
    // The packed records follow the written order, with "path" first, while find needs group and
    // then operation in ascending order. After the sort the first row is "app", "identifier".
    std::sort(table.rows_.begin(), table.rows_.end(), [](const auto& a, const auto& b) {
        return std::tie(a.group, a.operation) < std::tie(b.group, b.operation);
    });
    return table;
}

// Returns nullptr both for a refused operation and for an unknown name. The pointer aims into this
// table's rows, so it must not outlive the table or be kept across a change to it.
const AllowedOperation* PermissionTable::find(std::string_view group,
                                              std::string_view operation) const {
    const auto key = std::pair(group, operation);
    const auto row = std::lower_bound(rows_.begin(), rows_.end(), key, key_less);
    // The search gives the first row not below the key, which may be a different operation.
    // Looking for "app", "hide", which is refused, lands on "app", "identifier", and only this
    // comparison turns that into no match.
    if (row == rows_.end() || row->group != group || row->operation != operation) {
        return nullptr;
    }
    return &*row;
}

// Refuses unless a row exists, its origin equals the caller's and at least one of its window
// patterns matches the label. A default-constructed table has no rows and so refuses every call,
// and a row with no window patterns would match no window.
bool PermissionTable::allowed(std::string_view group, std::string_view operation,
                              std::string_view window_label, PageOrigin origin) const {
    const auto* row = find(group, operation);
    if (row == nullptr || row->origin != origin) {
        return false;
    }
    return std::any_of(row->window_labels.begin(), row->window_labels.end(),
                       [&](const GlobPattern& pattern) { return pattern.matches(window_label); });
}

// An exact, case-sensitive comparison. It gives false for "tray" as well as for words that are no
// group at all, so it cannot tell the two apart.
bool is_group_set_up_by_shell(std::string_view group) {
    return std::find(kGroupsSetUpByShell.begin(), kGroupsSetUpByShell.end(), group) !=
           kGroupsSetUpByShell.end();
}

// Scans all packed records one by one, since they are in written order and not sorted. For
// "window", "create" it gives true although find on a default table gives nullptr, and this
// difference separates a refused call from an unknown one.
bool is_bridge_operation(std::string_view group, std::string_view operation) {
    return std::any_of(kPackedOperations.rows.begin(), kPackedOperations.rows.end(),
                       [&](const PackedOperation& known) {
                           return group_of(known) == group && name_of(known) == operation;
                       });
}

}  // namespace quivo
