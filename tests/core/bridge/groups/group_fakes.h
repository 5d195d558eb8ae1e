// The window, webview, app and path groups over fake hosts, behind a dispatcher set up as the
// shell sets it up, and a table runner: each call with its payload and the answer or the error
// it must get.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../bridge_fixture.h"
#include "core/bridge/groups/app_group.h"
#include "core/bridge/groups/path_group.h"
#include "core/bridge/groups/webview_group.h"
#include "core/bridge/groups/window_group.h"

namespace quivo::testing {

// Answers the groups' questions from plain data in memory, so their operations can be tested
// without real windows. A test sets the public fields of the fake hosts, GroupsFixture puts the
// groups over those hosts behind a dispatcher, and expect_answers sends a table of calls through
// it. Each reply is compared with the JSON or error text in its row. Calls on one fixture share
// its hosts, so what one call changes, a later one can see.
struct FakeWindow {
    PixelRect inner;
    PixelRect outer;
    // Kept apart from the monitor's own scale; nothing here links the two, so a test that moves a
    // window to another monitor sets both.
    double scale = 1.0;
    std::string title;
    ColourTheme theme = ColourTheme::light;
    // A state is on when it is in the set; an empty set means a window with every state off.
    std::set<WindowState> states;
    std::size_t monitor = 0;  // index into the host's monitors
};

class FakeWindowHost final : public WindowHost {
  public:
    // std::less<> allows lookups by string_view without building a string. The map's order also
    // makes window_labels answer sorted by label.
    std::map<std::string, FakeWindow, std::less<>> windows;
    std::vector<MonitorDescription> monitors_list;
    std::size_t primary = 0;
    PhysicalPoint cursor;
    // Set to true to make cursor_position fail with the Windows "access denied" code.
    bool cursor_fails = false;

    std::vector<std::string> window_labels() override {
        std::vector<std::string> labels;
        for (const auto& [label, window] : windows) {
            labels.push_back(label);
        }
        return labels;
    }
    bool has_window(std::string_view label) override { return windows.contains(label); }
    Result<double> scale_factor(std::string_view label) override { return at(label).scale; }
    Result<PixelRect> inner_rect(std::string_view label) override { return at(label).inner; }
    Result<PixelRect> outer_rect(std::string_view label) override { return at(label).outer; }
    Result<bool> state(std::string_view label, WindowState state) override {
        return at(label).states.contains(state);
    }
    Result<std::string> title(std::string_view label) override { return at(label).title; }
    Result<ColourTheme> theme(std::string_view label) override { return at(label).theme; }
    Result<PhysicalPoint> cursor_position() override {
        if (cursor_fails) {
            return Error::with_code(5, "Access is denied.");
        }
        return cursor;
    }
    Result<std::optional<MonitorDescription>> monitor_of_window(std::string_view label) override {
        // The index is checked by vector::at, which throws when a test names a monitor that is not
        // in the list.
        return std::optional(monitors_list.at(at(label).monitor));
    }
    Result<std::optional<MonitorDescription>> primary_monitor() override {
        return std::optional(monitors_list.at(primary));
    }
    // The first monitor in list order that contains the point wins. A point outside them all is a
    // successful answer with no monitor, not an error.
    Result<std::optional<MonitorDescription>> monitor_at(PhysicalPoint point) override {
        for (const MonitorDescription& monitor : monitors_list) {
            if (monitor.bounds.contains(point)) {
                return std::optional(monitor);
            }
        }
        return std::optional<MonitorDescription>();
    }
    Result<std::vector<MonitorDescription>> monitors() override { return monitors_list; }
    Status toggle_maximize(std::string_view label) override {
        auto& states = at(label).states;
        // erase returns how many entries it removed: 1 means the window was maximized and now is
        // not, 0 means it has to be added. The rectangles stay as they were.
        if (!states.erase(WindowState::maximized)) {
            states.insert(WindowState::maximized);
        }
        return success();
    }
    // Labels of the windows asked to go, in order; the window itself stays for the next answers.
    std::vector<std::string> destroyed;
    // Records the request without looking the window up, so a label that is not in the map is
    // recorded as well.
    Status destroy(std::string_view label) override {
        destroyed.emplace_back(label);
        return success();
    }

  private:
    // The label must be a key of windows, as the iterator is used without a check. Returning a
    // reference lets toggle_maximize change the stored window.
    FakeWindow& at(std::string_view label) { return windows.find(label)->second; }
};

class FakeWebViewHost final : public WebViewHost {
  public:
    // Each label maps to a pair: first the text that web_views reports beside the label, then the
    // bounds.
    std::map<std::string, std::pair<std::string, PixelRect>, std::less<>> web_views_by_label;

    std::vector<WebViewDescription> web_views() override {
        std::vector<WebViewDescription> list;
        for (const auto& [label, entry] : web_views_by_label) {
            list.push_back({label, entry.first});
        }
        return list;
    }
    bool has_web_view(std::string_view label) override {
        return web_views_by_label.contains(label);
    }
    // As with the windows, the label must already be in the map.
    Result<PixelRect> bounds(std::string_view label) override {
        return web_views_by_label.find(label)->second.second;
    }
};

class FakeAppHost final : public AppHost {
  public:
    // Reset it to get the "not running" error in place of a version.
    std::optional<std::string> runtime = "120.0.2210.91";
    Result<std::string> runtime_version() override {
        if (!runtime) {
            return Error::message("the web view runtime is not running");
        }
        return *runtime;
    }
};

class FakePathHost final : public PathHost {
  public:
    // Starts empty, so each folder fails with "file not found" until a test adds it.
    std::map<SystemFolder, std::string> folders;
    std::string current = "C:\\Program Files\\Quivo";

    Result<std::string> system_folder(SystemFolder folder) override {
        const auto found = folders.find(folder);
        if (found == folders.end()) {
            // The code is above the largest int32, so the cast makes it negative: 0x80070002
            // becomes -2147024894.
            return Error::with_code(static_cast<std::int32_t>(0x80070002),
                                    "The system cannot find the file specified.");
        }
        return found->second;
    }
    Result<std::string> current_folder() override { return current; }
};

// The main window on a 1.5-scale primary monitor beside a second one at 1.0; the web view
// "main" fills its client area.
struct GroupsFixture {
    // The hosts come before the dispatcher because members are destroyed in reverse order: the
    // dispatcher and its groups go first, while the hosts they were built over still exist.
    FakeWindowHost windows;
    FakeWebViewHost web_views;
    FakeAppHost app_host;
    FakePathHost paths;
    // Receives scripts from the app group only; the event group is given a callback that drops its
    // own.
    std::vector<std::pair<DocumentId, std::string>> delivered;
    // Not owned: the group belongs to the dispatcher, and the pointer is good for as long as that
    // lives.
    AppGroup* app = nullptr;
    // The grants are for "main", the label that call uses by default.
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    std::unique_ptr<BridgeDispatcher> dispatcher;

    // The app group's callback captures this and the dispatcher is given the address of
    // permissions, so a fixture must stay where it was built.
    GroupsFixture() {
        windows.monitors_list = {
            {"\\\\.\\DISPLAY1", {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5},
            {"\\\\.\\DISPLAY2", {2880, 0, 4800, 1080}, {2930, 24, 4790, 1040}, 1.0},
        };
        // The inner rectangle is 2408 - 488 = 1920 by 1447 - 217 = 1230 pixels, or 1280 by 820 at
        // scale 1.5. The outer one adds the frame and comes to 1944 by 1299.
        windows.windows["main"] = {
            {488, 217, 2408, 1447},
            {476, 160, 2420, 1459},
            1.5,
            "Quivo",
            ColourTheme::dark,
            {WindowState::decorated, WindowState::resizable, WindowState::maximizable,
             WindowState::minimizable, WindowState::closable, WindowState::visible,
             WindowState::enabled, WindowState::focused},
            0};
        // On the second monitor, whose x runs from 2880 to 4800, but above its second rectangle,
        // which starts at y 24.
        windows.cursor = {3000, 20};
        // The same 1920 by 1230 as the window's inner rectangle, measured from the client area's
        // own corner.
        web_views.web_views_by_label["main"] = {"main", {0, 0, 1920, 1230}};

        std::vector<std::unique_ptr<OperationGroup>> groups;
        groups.push_back(std::make_unique<PathGroup>("io.korvanex.quivo.desktop", paths));
        groups.push_back(std::make_unique<EventGroup>([](DocumentId, const std::string&) {}));
        groups.push_back(std::make_unique<WindowGroup>(windows));
        groups.push_back(std::make_unique<WebViewGroup>(web_views));
        auto app_group = std::make_unique<AppGroup>(
            AppIdentity{"Quivo", "1.0.1", "io.korvanex.quivo.desktop"}, app_host,
            [this](DocumentId document, const std::string& script) {
                delivered.emplace_back(document, script);
            });
        // Taken before the move, which empties app_group but leaves the group itself at the same
        // address.
        app = app_group.get();
        groups.push_back(std::move(app_group));
        dispatcher = BridgeDispatcher::set_up({kTestKey, std::string(kContentWord), &permissions},
                                              std::move(groups))
                         .value();
    }

    // Returns the result unchecked, so one helper serves both expected answers and expected
    // errors.
    Result<BridgeValue> call(std::string_view name, nlohmann::json payload,
                             BridgeCaller caller = {"main", "main", 1}) {
        BridgeCall call;
        call.name = std::string(name);
        call.document.Parse(payload.dump().c_str());
        return dispatcher->dispatch(call, PageOrigin::local, caller);
    }
};

// One call and what it must get: the answer as JSON text, or an error text.
struct CallCase {
    std::string name;
    nlohmann::json payload;
    // Must be written the way nlohmann dumps it: no spaces and members sorted by name.
    std::string answer;  // JSON text of the value when `error` is empty
    // Empty by default, so a row that expects an answer can leave it out.
    std::string error = {};
};

// Uses EXPECT throughout, so one failing row does not hide the rest. Rows run in order on the same
// fixture, and a toggle in one row shows in those after it.
inline void expect_answers(GroupsFixture& groups, const std::vector<CallCase>& cases) {
    for (const CallCase& c : cases) {
        const Result<BridgeValue> reply = groups.call(c.name, c.payload);
        const std::string call_text = c.name + " " + c.payload.dump();
        if (c.error.empty()) {
            EXPECT_TRUE(reply.ok()) << call_text << ": " << error_of(reply);
            // Compared as parsed JSON written back, so members are in name order.
            EXPECT_EQ(nlohmann::json::parse(json_of(reply), nullptr, false).dump(), c.answer)
                << call_text << " answered " << json_of(reply);
        } else {
            EXPECT_FALSE(reply.ok()) << call_text << " answered " << json_of(reply);
            EXPECT_EQ(error_of(reply), c.error) << call_text;
        }
    }
}

}  // namespace quivo::testing
