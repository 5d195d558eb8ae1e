// The permission table: the default grants of each group, local pages of the main window only,
// and which windows a pattern lets call.
#include "core/config/permission_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace quivo {
namespace {

// Checks who may call which bridge operation. Each test builds a table from a window pattern, then
// reads its rows or asks allowed, which weighs group, operation, window label and page origin
// together. is_bridge_operation and is_group_set_up_by_shell answer separate questions: whether an
// operation exists at all, and whether the shell sets its group up. An operation can therefore
// exist without being granted, and a group can have grants without being set up.
PermissionTable table_for(std::string_view window_pattern) {
    return PermissionTable::with_default_grants(GlobPattern::compile(window_pattern).value());
}

// The groups the shell sets up are compared with their own tables in the groups' tests; here,
// every group has grants, and the tray group, which no table answers for, its whole set.
TEST(PermissionTable, GrantsTheCompleteDefaultSetsOfNineGroups) {
    const auto table = table_for("main");
    std::map<std::string, std::set<std::string>> per_group;
    for (const auto& row : table.rows()) {
        per_group[row.group].insert(row.operation);
    }
    std::set<std::string> groups;
    for (const auto& [group, operations] : per_group) {
        groups.insert(group);
    }
    // Compared as sets, so the order in which kBridgeGroups lists the groups does not matter here.
    EXPECT_EQ(groups, std::set<std::string>(kBridgeGroups.begin(), kBridgeGroups.end()));
    EXPECT_EQ(per_group["tray"],
              (std::set<std::string>{"create", "find", "remove", "set_icon", "set_menu",
                                     "set_tooltip", "set_title", "set_visible", "set_icon_folder",
                                     "set_icon_as_template", "set_menu_on_left_click"}));

    // Each row must be strictly greater than the one before, by group and then by operation, so
    // one comparison catches both a wrong order and a duplicate. A new grant has to go in at its
    // sorted place.
    for (std::size_t i = 1; i < table.rows().size(); ++i) {
        const auto& before = table.rows()[i - 1];
        const auto& row = table.rows()[i];
        EXPECT_TRUE(std::tie(before.group, before.operation) < std::tie(row.group, row.operation))
            << "rows out of order or twice: " << row.group << " " << row.operation;
    }
}

TEST(PermissionTable, EveryRowIsForLocalPagesOfTheMainWindowOnly) {
    const auto table = table_for("main");
    for (const auto& row : table.rows()) {
        SCOPED_TRACE(row.group + " " + row.operation);
        ASSERT_EQ(row.window_labels.size(), 1u);
        EXPECT_EQ(row.window_labels[0].text(), "main");
        // With no web view labels listed, the window label alone decides; the call for "main"
        // below is still allowed.
        EXPECT_TRUE(row.webview_labels.empty());
        EXPECT_EQ(row.origin, PageOrigin::local);
        // Compares addresses: find returns the row inside the table, not a copy, so the pointer is
        // good only while the table lives.
        EXPECT_EQ(table.find(row.group, row.operation), &row);
        EXPECT_TRUE(is_bridge_operation(row.group, row.operation));

        EXPECT_TRUE(table.allowed(row.group, row.operation, "main", PageOrigin::local));
        // This and the next three lines each change one thing in the allowed call. "main2" shows
        // that the pattern has to match the whole label, not just its start.
        EXPECT_FALSE(table.allowed(row.group, row.operation, "main", PageOrigin::remote));
        EXPECT_FALSE(table.allowed(row.group, row.operation, "settings", PageOrigin::local));
        EXPECT_FALSE(table.allowed(row.group, row.operation, "main2", PageOrigin::local));
        EXPECT_FALSE(table.allowed(row.group, row.operation, "", PageOrigin::local));
    }
}

// Each case carries two answers. "set_title" is a known operation that is not granted, while "fly"
// is neither known nor granted. Swapped names and "Window" with a capital are unknown too, so
// group and operation are matched exactly and in their own places.
TEST(PermissionTable, AllowsQueriesButNoChangesToTheWindowBeyondMaximiseAndDestroy) {
    const auto table = table_for("main");
    struct Case {
        const char* group;
        const char* operation;
        bool allowed;
        bool bridge_operation;
    };
    const Case cases[] = {
        {"window", "title", true, true},
        {"window", "inner_size", true, true},
        {"window", "scale_factor", true, true},
        {"window", "available_monitors", true, true},
        {"window", "toggle_maximize", true, true},
        {"window", "set_title", false, true},
        {"window", "set_size", false, true},
        {"window", "close", false, true},
        {"window", "destroy", true, true},
        {"window", "start_dragging", false, true},
        {"webview", "toggle_devtools", true, true},
        {"webview", "create_webview", false, true},
        {"app", "version", true, true},
        {"app", "set_theme", false, true},
        {"tray", "create", true, true},
        {"tray", "set_tooltip", true, true},
        {"window", "fly", false, false},
        {"title", "window", false, false},
        {"shell", "execute", false, false},
        {"", "", false, false},
        {"Window", "title", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + c.operation);
        EXPECT_EQ(table.allowed(c.group, c.operation, "main", PageOrigin::local), c.allowed);
        EXPECT_EQ(is_bridge_operation(c.group, c.operation), c.bridge_operation);
    }
}

TEST(PermissionTable, WindowPatternDecidesWhichWindowsMayCall) {
    const auto table = table_for("main*");
    // The star also matches nothing, so "main*" takes in "main" itself as well as "main-2".
    EXPECT_TRUE(table.allowed("window", "title", "main", PageOrigin::local));
    EXPECT_TRUE(table.allowed("window", "title", "main-2", PageOrigin::local));
    EXPECT_FALSE(table.allowed("window", "title", "other", PageOrigin::local));

    // A table built without grants has no rows and refuses even the call allowed above.
    const PermissionTable empty;
    EXPECT_FALSE(empty.allowed("window", "title", "main", PageOrigin::local));
    EXPECT_EQ(empty.find("window", "title"), nullptr);
}

TEST(PermissionTable, TheShellSetsUpEveryGroupButTheTray) {
    // A vector comparison, so the order of the groups is checked as well as their names.
    EXPECT_EQ(std::vector<std::string_view>(kGroupsSetUpByShell.begin(), kGroupsSetUpByShell.end()),
              (std::vector<std::string_view>{"path", "event", "window", "webview", "app", "image",
                                             "resources", "menu"}));
    std::set<std::string> groups_with_rows;
    const auto table = table_for("main");
    for (const auto& row : table.rows()) {
        groups_with_rows.insert(row.group);
    }
    // The tray has grants although the shell does not set it up, so a row in the table does not
    // mean that the group can answer.
    EXPECT_EQ(groups_with_rows, std::set<std::string>(kBridgeGroups.begin(), kBridgeGroups.end()));
    for (const auto group : kBridgeGroups) {
        EXPECT_EQ(is_group_set_up_by_shell(group), group != "tray") << group;
    }
    // A name that is no bridge group at all gets false, not an error.
    EXPECT_FALSE(is_group_set_up_by_shell("shell"));
}

}  // namespace
}  // namespace quivo
