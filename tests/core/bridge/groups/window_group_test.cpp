// The window group over a fake host: every query's answer, the caller's own window when no label
// is given, and clear errors for labels that name no window and points that are not two numbers.
#include <gtest/gtest.h>

#include "group_fakes.h"

namespace quivo {
namespace {

using testing::CallCase;
using testing::error_of;
using testing::expect_answers;
using testing::GroupsFixture;

// The raw strings hold JSON text, so the doubled backslashes are JSON escapes and the name reads
// \\.\DISPLAY1. Object keys stand in alphabetical order, as in the other expected answers. This
// work area is 60 pixels shorter than the monitor (1620 - 1560) and starts at the same corner, so
// the missing strip is at the bottom.
const std::string kFirstMonitor =
    R"({"name":"\\\\.\\DISPLAY1","position":{"x":0,"y":0},"scale_factor":1.5,)"
    R"("size":{"height":1620,"width":2880},)"
    R"("work_area":{"position":{"x":0,"y":0},"size":{"height":1560,"width":2880}}})";
// The second monitor's work area is inset on all four sides (bars on every edge), so that each
// of its corners is read from the work area, not from the monitor's bounds.
const std::string kSecondMonitor =
    R"({"name":"\\\\.\\DISPLAY2","position":{"x":2880,"y":0},"scale_factor":1.0,)"
    R"("size":{"height":1080,"width":1920},)"
    R"("work_area":{"position":{"x":2930,"y":24},"size":{"height":1016,"width":1860}}})";

// The inner and outer rectangles differ on every side, so mixing them up cannot pass: the frame
// takes 12 pixels on the left (488 - 476), 57 at the top (217 - 160), and 12 at the right and
// bottom.
TEST(WindowGroup, AnswersEveryQueryAboutTheCallersWindow) {
    GroupsFixture groups;
    // The cursor at x 3000 is on the second monitor while the current monitor is the first, so
    // that answer must come from the window and not from the cursor. For points, 2879.9 falls in
    // pixel 2879, the last column of the first monitor, and 2880 starts the second. A point on no
    // monitor answers null instead of an error or the nearest monitor.
    expect_answers(groups,
                   {
                       {"window:list_windows", nullptr, R"(["main"])"},
                       {"window:scale_factor", nullptr, "1.5"},
                       {"window:inner_position", nullptr, R"({"x":488,"y":217})"},
                       {"window:outer_position", nullptr, R"({"x":476,"y":160})"},
                       {"window:inner_size", nullptr, R"({"height":1230,"width":1920})"},
                       {"window:outer_size", nullptr, R"({"height":1299,"width":1944})"},
                       {"window:is_fullscreen", nullptr, "false"},
                       {"window:is_minimized", nullptr, "false"},
                       {"window:is_maximized", nullptr, "false"},
                       {"window:is_focused", nullptr, "true"},
                       {"window:is_decorated", nullptr, "true"},
                       {"window:is_resizable", nullptr, "true"},
                       {"window:is_maximizable", nullptr, "true"},
                       {"window:is_minimizable", nullptr, "true"},
                       {"window:is_closable", nullptr, "true"},
                       {"window:is_visible", nullptr, "true"},
                       {"window:is_enabled", nullptr, "true"},
                       {"window:is_always_on_top", nullptr, "false"},
                       {"window:title", nullptr, R"("Quivo")"},
                       {"window:theme", nullptr, R"("dark")"},
                       {"window:cursor_position", nullptr, R"({"x":3000,"y":20})"},
                       {"window:current_monitor", nullptr, kFirstMonitor},
                       {"window:primary_monitor", nullptr, kFirstMonitor},
                       {"window:monitor_from_point", {{"x", 2880}, {"y", 5.75}}, kSecondMonitor},
                       {"window:monitor_from_point", {{"x", 2879.9}, {"y", 0}}, kFirstMonitor},
                       {"window:monitor_from_point", {{"x", -1}, {"y", 0}}, "null"},
                       {"window:available_monitors", nullptr,
                        "[" + kFirstMonitor + "," + kSecondMonitor + "]"},
                   });
}

TEST(WindowGroup, ALabelNamesTheWindowAndTheAnswersFollowItsChanges) {
    GroupsFixture groups;
    auto& other = groups.windows.windows["tools"];
    // Starting from a full copy of "main" means that the fields set below are the differences
    // between the two windows, so an answer taken from the wrong window shows.
    other = groups.windows.windows["main"];
    other.title = "Инструменты";
    other.theme = ColourTheme::light;
    // An index into the fake's monitors, counted from 0, so 1 is the second. Its work area is
    // inset by 50 pixels on the left, 24 at the top, 10 on the right and 40 at the bottom, four
    // different numbers that cannot stand in for one another.
    other.monitor = 1;
    // The assignment replaces the states copied from "main" and does not add to them.
    other.states = {WindowState::always_on_top, WindowState::fullscreen};
    // The order of the rows matters, because each toggle changes what the next query answers. A
    // label given as null counts as left out: that full-screen query answers false for "main"
    // although "tools" is full screen.
    expect_answers(groups, {
                               {"window:list_windows", {}, R"(["main","tools"])"},
                               {"window:title", {{"label", "tools"}}, R"("Инструменты")"},
                               {"window:theme", {{"label", "tools"}}, R"("light")"},
                               {"window:is_always_on_top", {{"label", "tools"}}, "true"},
                               {"window:is_fullscreen", {{"label", "tools"}}, "true"},
                               {"window:is_fullscreen", {{"label", nullptr}}, "false"},
                               {"window:current_monitor", {{"label", "tools"}}, kSecondMonitor},
                               // The toggle maximises and restores; only the named window changes.
                               {"window:toggle_maximize", {{"label", "tools"}}, "null"},
                               {"window:is_maximized", {{"label", "tools"}}, "true"},
                               {"window:is_maximized", {}, "false"},
                               {"window:toggle_maximize", {{"label", "tools"}}, "null"},
                               {"window:is_maximized", {{"label", "tools"}}, "false"},
                           });
    groups.windows.windows["main"].title = "Другой";
    // The rectangle holds edges, not a size: 1010 - 10 gives the width 1000 and 720 - 20 the
    // height 700. Asking again through the same fixture shows that answers follow the host and are
    // not kept from the earlier calls.
    groups.windows.windows["main"].inner = {10, 20, 1010, 720};
    expect_answers(groups, {
                               {"window:title", nullptr, R"("Другой")"},
                               {"window:inner_size", nullptr, R"({"height":700,"width":1000})"},
                               {"window:inner_position", nullptr, R"({"x":10,"y":20})"},
                           });
}

TEST(WindowGroup, DestroyGoesToTheNamedWindowOrTheCallersOwn) {
    GroupsFixture groups;
    groups.windows.windows["tools"] = groups.windows.windows["main"];
    expect_answers(
        groups,
        {
            {"window:destroy", {{"label", "tools"}}, "null"},
            {"window:destroy", nullptr, "null"},
            {"window:destroy", {{"label", "nowhere"}}, "", R"(no window is labelled "nowhere")"},
        });
    // The whole list is compared, so it proves the order, that the call without a label reached
    // the caller's "main", and that the refused label "nowhere" destroyed nothing.
    EXPECT_EQ(groups.windows.destroyed, (std::vector<std::string>{"tools", "main"}));
}

TEST(WindowGroup, RefusesBadArgumentsWithTheirNames) {
    GroupsFixture groups;
    // The payload's shape is refused first, then the arguments in their declared order: without a
    // payload the missing "x" is named, and "y" just when "x" is there. The value {1, 2} becomes a
    // JSON array. For "y", 1e12 is a valid number but no 32-bit coordinate, so it gets its own
    // message.
    expect_answers(
        groups,
        {
            {"window:title", {{"label", "nowhere"}}, "", R"(no window is labelled "nowhere")"},
            {"window:toggle_maximize",
             {{"label", "nowhere"}},
             "",
             R"(no window is labelled "nowhere")"},
            {"window:title", {{"label", 7}}, "", R"(invalid argument "label": expected a string)"},
            {"window:title", "main", "", "the operation takes a JSON object of arguments"},
            {"window:list_windows", {1, 2}, "", "the operation takes a JSON object of arguments"},
            {"window:monitor_from_point", nullptr, "", R"(missing argument "x")"},
            {"window:monitor_from_point", {{"x", 1}}, "", R"(missing argument "y")"},
            {"window:monitor_from_point",
             {{"x", "1"}, {"y", 2}},
             "",
             R"(invalid argument "x": expected a number)"},
            {"window:monitor_from_point",
             {{"x", 1}, {"y", 1e12}},
             "",
             R"(invalid argument "y": expected a pixel coordinate within the 32-bit range)"},
        });
    // A caller whose own window is gone gets the same error, not another window's answer.
    groups.windows.windows.clear();
    // The null payload falls back to the caller's label "main", which the emptied host no longer
    // knows.
    const Result<BridgeValue> after = groups.call("window:scale_factor", nullptr);
    EXPECT_FALSE(after.ok());
    EXPECT_EQ(error_of(after), R"(no window is labelled "main")");
}

// The host's own error text reaches the page unchanged, with no prefix and no substitute answer
// such as the point 0,0.
TEST(WindowGroup, ASystemFailureIsTheCallsError) {
    GroupsFixture groups;
    groups.windows.cursor_fails = true;
    expect_answers(groups, {{"window:cursor_position", nullptr, "", "Access is denied."}});
}

TEST(WindowGroup, RawBytesAreRefused) {
    GroupsFixture groups;
    BridgeCall call;
    call.name = "window:title";
    call.binary = true;
    // The call goes straight to the dispatcher because the binary flag is set on the call itself.
    // It carries no bytes at all and "title" needs no argument, so the flag alone is enough for
    // the refusal.
    const Result<BridgeValue> reply =
        groups.dispatcher->dispatch(call, PageOrigin::local, {"main", "main", 1});
    EXPECT_FALSE(reply.ok());
    EXPECT_EQ(error_of(reply), "the operation takes a JSON object of arguments, not raw bytes");
}

}  // namespace
}  // namespace quivo
