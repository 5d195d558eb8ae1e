// Each group's table against the permission table: every granted operation of the window,
// webview, app and path groups has a row in its group, and no group offers an operation the
// table does not grant; a remote page is refused every one of them. And the groups as the shell
// and the preview assemble them: all of them, in their fixed order, each operation's arguments
// checked from its row before it runs.
#include <gtest/gtest.h>

#include <set>

#include "core/bridge/groups/bridge_groups.h"
#include "group_fakes.h"
#include "resource_groups_fixture.h"

namespace quivo {
namespace {

using testing::error_of;
using testing::FakeAppHost;
using testing::FakeImageDecoder;
using testing::FakeMenuHost;
using testing::FakePathHost;
using testing::FakeWebViewHost;
using testing::FakeWindowHost;
using testing::GroupsFixture;
using testing::kTestKey;

// Holds the permission table and the groups' own operation rows against each other, so that
// neither can gain or lose an operation alone. The first two tests use the small fixture,
// comparing names as sets and then trying the operations from a remote page and from another
// window. The other two use the groups that make_bridge_groups returns: their order, the pointers
// handed out beside them, and the argument check the dispatcher makes from each row. Names and
// arguments are read from operations(), so a new row is covered without an edit here, apart from
// the fixed counts.
TEST(GroupTables, EachGroupAnswersExactlyTheOperationsTheTableGrants) {
    GroupsFixture groups;
    // The fixture sets up an event group as well; its rows are left out here and compared in the
    // test of the assembled groups.
    const std::set<std::string> built = {"path", "window", "webview", "app"};
    std::map<std::string, std::set<std::string>> granted;
    for (const AllowedOperation& row : groups.permissions.rows()) {
        if (built.contains(row.group)) {
            granted[row.group].insert(row.operation);
        }
    }
    // The fixed counts notice an operation added to or dropped from both the table and its group,
    // which the comparison of sets below would accept.
    EXPECT_EQ(granted["window"].size(), 27u);
    EXPECT_EQ(granted["webview"].size(), 4u);
    EXPECT_EQ(granted["app"].size(), 7u);
    EXPECT_EQ(granted["path"].size(), 8u);
    for (const std::string& group_name : built) {
        const OperationGroup* group = groups.dispatcher->group(group_name);
        // Has to be ASSERT, since the pointer is dereferenced right after.
        ASSERT_NE(group, nullptr) << group_name;
        std::set<std::string> offered;
        for (const OperationGroup::Operation& operation : group->operations()) {
            offered.emplace(operation.name);
        }
        // Equality of sets fails both for a granted operation without a row and for a row without
        // a grant.
        EXPECT_EQ(offered, granted[group_name]) << group_name;
    }
}

TEST(GroupTables, RemotePagesAndOtherWindowsAreRefusedEveryOperation) {
    GroupsFixture groups;
    for (const std::string_view group_name : {"path", "window", "webview", "app"}) {
        for (const auto& operation : groups.dispatcher->group(group_name)->operations()) {
            const std::string name = std::string(group_name) + ":" + std::string(operation.name);
            // The call carries no arguments, yet the error expected is the refusal: permission is
            // decided before arguments are read.
            BridgeCall call;
            call.name = name;
            const Result<BridgeValue> remote =
                groups.dispatcher->dispatch(call, PageOrigin::remote, {"main", "main", 1});
            EXPECT_FALSE(remote.ok()) << name;
            EXPECT_EQ(error_of(remote), "Command " + name + " not allowed by ACL");
            // The page is local this time, but the default grants were made for the pattern
            // "main", which the window "tools" does not match.
            const Result<BridgeValue> other_window =
                groups.dispatcher->dispatch(call, PageOrigin::local, {"tools", "tools", 2});
            EXPECT_EQ(error_of(other_window), "Command " + name + " not allowed by ACL");
        }
    }
}

// Every group made as the shell makes them, over the fakes of the other tests.
struct AssembledGroups {
    FakeWindowHost windows;
    FakeWebViewHost web_views;
    FakeAppHost app;
    FakePathHost paths;
    // `files` and `menus` must stand before `made`, whose initializer takes their addresses, as
    // must the hosts passed to it.
    std::map<std::string, std::string> files;
    FakeMenuHost::Record menus;
    BridgeGroups made = make_bridge_groups(
        {"Quivo", "1.0.1", "io.korvanex.quivo.desktop"},
        {paths, windows, web_views, app, std::make_unique<FakeImageDecoder>(&files),
         std::make_unique<FakeMenuHost>(&menus)},
        [](DocumentId, const std::string&) {});
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
};

TEST(GroupTables, TheGroupsAreAssembledInTheirFixedOrderWithEveryGrantedOperation) {
    AssembledGroups assembled;
    std::vector<std::string_view> names;
    for (const auto& group : assembled.made.groups) {
        names.push_back(group->name());
    }
    EXPECT_EQ(names, std::vector<std::string_view>(kGroupsSetUpByShell.begin(),
                                                   kGroupsSetUpByShell.end()));
    // The two extra pointers must be the very objects in the list, second and fifth, not further
    // instances.
    EXPECT_EQ(assembled.made.events, assembled.made.groups[1].get());
    EXPECT_EQ(assembled.made.app, assembled.made.groups[4].get());
    std::map<std::string, std::set<std::string>, std::less<>> granted;
    for (const AllowedOperation& row : assembled.permissions.rows()) {
        granted[row.group].insert(row.operation);
    }
    for (const auto& group : assembled.made.groups) {
        std::set<std::string> offered;
        for (const OperationGroup::Operation& operation : group->operations()) {
            offered.emplace(operation.name);
            std::set<std::string_view> arguments;
            for (const Argument& argument : operation.arguments) {
                // insert reports false in `second` when the name is already in the set, which
                // means a duplicate within one operation.
                EXPECT_TRUE(arguments.insert(argument.name).second)
                    << group->name() << ":" << operation.name << " declares " << argument.name
                    << " twice";
            }
        }
        // operator[] gives an empty set for a group the table does not mention, so such a group
        // fails here if it offers an operation.
        EXPECT_EQ(offered, granted[std::string(group->name())]) << group->name();
    }
}

// Whatever the group, a call without its required arguments and a call of raw bytes get the
// reader's errors before the operation runs.
TEST(GroupTables, EveryOperationsArgumentsAreCheckedFromItsRow) {
    // Declared before the dispatcher, so the hosts and the permission table are still there when
    // the dispatcher is destroyed.
    AssembledGroups assembled;
    auto dispatcher =
        BridgeDispatcher::set_up({kTestKey, std::string(kContentScheme), &assembled.permissions},
                                 std::move(assembled.made.groups))
            .value();
    std::size_t with_required = 0;
    for (const std::string_view group_name : kGroupsSetUpByShell) {
        for (const auto& operation : dispatcher->group(group_name)->operations()) {
            const std::string name = std::string(group_name) + ":" + std::string(operation.name);
            BridgeCall call;
            call.name = name;
            // An object with only an unknown member: the check is expected to name the first
            // required argument in the order of the row.
            call.document.Parse("{\"unrelated\":[1]}");
            const auto first_required =
                std::find_if(operation.arguments.begin(), operation.arguments.end(),
                             [](const Argument& argument) { return !argument.optional; });
            const auto without = dispatcher->dispatch(call, PageOrigin::local, {"main", "main", 1});
            // Where all arguments are optional there is nothing to report missing, so the answer
            // is left unchecked.
            if (first_required != operation.arguments.end()) {
                ++with_required;
                EXPECT_EQ(error_of(without),
                          "missing argument \"" + std::string(first_required->name) + "\"")
                    << name;
            }
            // The same call is used again as a raw one: no document, the binary mark and three
            // bytes.
            call.document.SetNull();
            call.binary = true;
            const std::vector<std::uint8_t> bytes = {1, 2, 3};
            call.bytes = bytes;
            const auto raw = dispatcher->dispatch(call, PageOrigin::local, {"main", "main", 1});
            // Operations marked as taking raw bytes are exempt, since for them this is a proper
            // form of call.
            if (!operation.takes_raw_bytes) {
                EXPECT_EQ(error_of(raw),
                          "the operation takes a JSON object of arguments, not raw bytes")
                    << name;
            }
        }
    }
    // Keeps the loop from passing without testing much: at least 31 operations must have had a
    // required argument.
    EXPECT_GT(with_required, 30u);
}

}  // namespace
}  // namespace quivo
