// Each group's table against the permission table: every granted operation of the window,
// webview, app and path groups has a row in its group, and no group offers an operation the
// table does not grant; a remote page is refused every one of them. And the groups as the shell
// and the preview assemble them: all of them, in their fixed order, each operation's arguments
// checked from its row before it runs, and what a host leaves to its defaults refused as needing
// the Windows shell.
#include <gtest/gtest.h>

#include <set>

#include "core/bridge/groups/bridge_groups.h"
#include "core/hookup/host_router.h"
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

TEST(GroupTables, EachGroupAnswersExactlyTheOperationsTheTableGrants) {
    GroupsFixture groups;
    const std::set<std::string> built = {"path", "window", "webview", "app"};
    std::map<std::string, std::set<std::string>> granted;
    for (const AllowedOperation& row : groups.permissions.rows()) {
        if (built.contains(row.group)) {
            granted[row.group].insert(row.operation);
        }
    }
    for (const std::string& group_name : built) {
        const OperationGroup* group = groups.dispatcher->group(group_name);
        ASSERT_NE(group, nullptr) << group_name;
        EXPECT_FALSE(granted[group_name].empty()) << group_name;
        std::set<std::string> offered;
        for (const OperationGroup::Operation& operation : group->operations()) {
            offered.emplace(operation.name);
        }
        EXPECT_EQ(offered, granted[group_name]) << group_name;
        // One row per granted operation: none is listed twice.
        EXPECT_EQ(group->operations().size(), granted[group_name].size()) << group_name;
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

// Hosts that answer only which windows and web views there are, as the preview's do: every query
// left to the interfaces' defaults gets the error that it needs the Windows shell, named by its
// group, whatever the operation and the shape of its answer.
TEST(GroupTables, QueriesAHostLeavesToItsDefaultsNeedTheWindowsShell) {
    struct LabelsOnlyWindows final : WindowHost {
        std::vector<std::string> window_labels() override { return {"main"}; }
        bool has_window(std::string_view label) override { return label == "main"; }
    } windows;
    struct LabelsOnlyWebViews final : WebViewHost {
        std::vector<WebViewDescription> web_views() override { return {{"main", "main"}}; }
        bool has_web_view(std::string_view label) override { return label == "main"; }
    } web_views;
    AppHost app;
    PathHost paths;
    struct LabelsOnlyMenus final : MenuHost {
        std::vector<std::string> window_labels() override { return {"main"}; }
    };
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    BridgeGroups made =
        make_bridge_groups({"Quivo", "1.0.1", "io.korvanex.quivo.desktop"},
                           {paths, windows, web_views, app, std::make_unique<ImageDecoder>(),
                            std::make_unique<LabelsOnlyMenus>()},
                           [](DocumentId, const std::string&) {});
    auto dispatcher = BridgeDispatcher::set_up({kTestKey, std::string(kContentWord), &permissions},
                                               std::move(made.groups))
                          .value();
    const auto call = [&](std::string_view name, std::string_view payload) {
        BridgeCall made_call;
        made_call.name = std::string(name);
        made_call.document.Parse(payload.data(), payload.size());
        return dispatcher->dispatch(made_call, PageOrigin::local, {"main", "main", 1});
    };
    const auto needs = [](std::string_view group) {
        return "the " + std::string(group) +
               " group needs the Windows shell; the preview server does not carry it";
    };
    const struct {
        std::string_view name;
        std::string_view payload;
        std::string_view group;
    } cases[] = {
        {"window:scale_factor", "{}", "window"},
        {"window:inner_size", "{}", "window"},
        {"window:outer_position", "{}", "window"},
        {"window:is_maximized", "{}", "window"},
        {"window:title", "{}", "window"},
        {"window:theme", "{}", "window"},
        {"window:cursor_position", "{}", "window"},
        {"window:current_monitor", "{}", "window"},
        {"window:primary_monitor", "{}", "window"},
        {"window:monitor_from_point", "{\"x\":1,\"y\":2}", "window"},
        {"window:available_monitors", "{}", "window"},
        {"window:toggle_maximize", "{}", "window"},
        {"window:destroy", "{}", "window"},
        {"webview:webview_position", "{}", "webview"},
        {"webview:webview_size", "{}", "webview"},
        {"app:runtime_version", "{}", "app"},
        {"path:resolve_folder", "{\"folder\":\"app_data\"}", "path"},
        {"path:resolve", "{\"paths\":[\"relative\"]}", "path"},
        {"image:from_bytes", "{\"bytes\":[137,80]}", "image"},
        {"image:from_path", "{\"path\":\"C:\\\\a.png\"}", "image"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(error_of(call(c.name, c.payload)), needs(c.group)) << c.name;
    }
    // What the groups answer themselves, and the defaults that are not errors, still answer.
    EXPECT_EQ(testing::json_of(call("window:list_windows", "{}")), "[\"main\"]");
    EXPECT_EQ(testing::json_of(call("app:package_kind", "{}")), "\"none\"");
    EXPECT_EQ(testing::json_of(call("path:join", "{\"paths\":[\"a\",\"b\"]}")), "\"a\\\\b\"");
    // A menu is the group's own; showing it is the system's.
    const std::string menu = testing::json_of(call("menu:create", "{\"kind\":\"menu\"}"));
    const std::string rid = nlohmann::json::parse(menu)["rid"].dump();
    EXPECT_EQ(error_of(call("menu:popup", "{\"rid\":" + rid + "}")), needs("menu"));
    EXPECT_EQ(error_of(call("menu:set_as_app_menu", "{\"rid\":" + rid + "}")), needs("menu"));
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
            // The call scheme looks at no more of an address than the longest name allows.
            EXPECT_LE(group->name().size() + 1 + std::string_view(operation.name).size(),
                      kLongestCallName)
                << group->name() << ":" << operation.name;
            std::set<std::string_view> arguments;
            for (const Argument& argument : operation.arguments) {
                EXPECT_TRUE(arguments.insert(argument.name).second)
                    << group->name() << ":" << operation.name << " declares " << argument.name
                    << " twice";
            }
        }
        EXPECT_EQ(offered, granted[std::string(group->name())]) << group->name();
    }
}

// Whatever the group, a call without its required arguments and a call of raw bytes get the
// reader's errors before the operation runs.
TEST(GroupTables, EveryOperationsArgumentsAreCheckedFromItsRow) {
    AssembledGroups assembled;
    auto dispatcher =
        BridgeDispatcher::set_up({kTestKey, std::string(kContentWord), &assembled.permissions},
                                 std::move(assembled.made.groups))
            .value();
    std::size_t with_required = 0;
    for (const std::string_view group_name : kGroupsSetUpByShell) {
        for (const auto& operation : dispatcher->group(group_name)->operations()) {
            const std::string name = std::string(group_name) + ":" + std::string(operation.name);
            BridgeCall call;
            call.name = name;
            call.document.Parse("{\"unrelated\":[1]}");
            const auto first_required =
                std::find_if(operation.arguments.begin(), operation.arguments.end(),
                             [](const Argument& argument) { return !argument.optional; });
            const auto without = dispatcher->dispatch(call, PageOrigin::local, {"main", "main", 1});
            if (first_required != operation.arguments.end()) {
                ++with_required;
                EXPECT_EQ(error_of(without),
                          "missing argument \"" + std::string(first_required->name) + "\"")
                    << name;
            }
            call.document.SetNull();
            call.binary = true;
            const std::vector<std::uint8_t> bytes = {1, 2, 3};
            call.bytes = bytes;
            const auto raw = dispatcher->dispatch(call, PageOrigin::local, {"main", "main", 1});
            if (!operation.takes_raw_bytes) {
                EXPECT_EQ(error_of(raw),
                          "the operation takes a JSON object of arguments, not raw bytes")
                    << name;
            }
        }
    }
    EXPECT_GT(with_required, 30u);
}

}  // namespace
}  // namespace quivo
