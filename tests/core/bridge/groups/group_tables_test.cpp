// Each group's table against the permission table: every granted operation of the window,
// webview, app and path groups has a row in its group, and no group offers an operation the
// table does not grant; a remote page is refused every one of them.
#include <gtest/gtest.h>

#include <set>

#include "group_fakes.h"

namespace quivo {
namespace {

using testing::GroupsFixture;

TEST(GroupTables, EachGroupAnswersExactlyTheOperationsTheTableGrants) {
    GroupsFixture groups;
    const std::set<std::string> built = {"path", "window", "webview", "app"};
    std::map<std::string, std::set<std::string>> granted;
    for (const AllowedOperation& row : groups.permissions.rows()) {
        if (built.contains(row.group)) {
            granted[row.group].insert(row.operation);
        }
    }
    EXPECT_EQ(granted["window"].size(), 26u);
    EXPECT_EQ(granted["webview"].size(), 4u);
    EXPECT_EQ(granted["app"].size(), 7u);
    EXPECT_EQ(granted["path"].size(), 8u);
    for (const std::string& group_name : built) {
        const OperationGroup* group = groups.dispatcher->group(group_name);
        ASSERT_NE(group, nullptr) << group_name;
        std::set<std::string> offered;
        for (const OperationGroup::Operation& operation : group->operations()) {
            offered.emplace(operation.name);
        }
        EXPECT_EQ(offered, granted[group_name]) << group_name;
    }
}

TEST(GroupTables, RemotePagesAndOtherWindowsAreRefusedEveryOperation) {
    GroupsFixture groups;
    for (const std::string_view group_name : {"path", "window", "webview", "app"}) {
        for (const auto& operation : groups.dispatcher->group(group_name)->operations()) {
            const std::string name = std::string(group_name) + ":" + std::string(operation.name);
            BridgeCall call;
            call.name = name;
            const BridgeReply remote =
                groups.dispatcher->dispatch(call, PageOrigin::remote, {"main", "main", 1});
            EXPECT_FALSE(remote.ok) << name;
            EXPECT_EQ(remote.error, "Command " + name + " not allowed by ACL");
            const BridgeReply other_window =
                groups.dispatcher->dispatch(call, PageOrigin::local, {"tools", "tools", 2});
            EXPECT_EQ(other_window.error, "Command " + name + " not allowed by ACL");
        }
    }
}

}  // namespace
}  // namespace quivo
