// The shell's own events as pages receive them: each window, session, page-load and file-drag
// notification under its fixed name with its JSON payload, texts quoted as JSON and the scale
// factor with at most six decimals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bridge/groups/page_events.h"

namespace quivo {
namespace {

// One row's expected outcome. The payload is kept as exact JSON text rather than parsed, so member
// order, number formatting and escaping are all part of what a test compares.
struct Expected {
    std::string name;
    std::string payload;
};

// The expected name is printed only with a payload mismatch; a name mismatch already shows both
// names.
void expect_event(const PageEvent& event, const Expected& expected) {
    EXPECT_EQ(event.name, expected.name);
    EXPECT_EQ(event.payload, expected.payload) << expected.name;
}

TEST(PageEvents, WindowNotificationsCarryTheirPayloads) {
    // A scale factor is written without trailing zeros, so 1.0 becomes 1, while 100.0 / 96.0 =
    // 1.0416666... is rounded at the sixth decimal to 1.041667. Focus is one event type whose flag
    // picks the name, focus or blur, and neither carries data.
    const std::vector<std::pair<WindowEvent, Expected>> cases = {
        {WindowResized{{1280, 820}}, {"quivo://resize", R"({"width":1280,"height":820})"}},
        {WindowMoved{{-8, 20}}, {"quivo://move", R"({"x":-8,"y":20})"}},
        {WindowCloseRequested{}, {"quivo://close-requested", "null"}},
        {WindowScaleFactorChanged{1.0, {1920, 1230}},
         {"quivo://scale-change", R"({"scale_factor":1,"size":{"width":1920,"height":1230}})"}},
        {WindowScaleFactorChanged{1.25, {1600, 1025}},
         {"quivo://scale-change", R"({"scale_factor":1.25,"size":{"width":1600,"height":1025}})"}},
        {WindowScaleFactorChanged{100.0 / 96.0, {1333, 854}},
         {"quivo://scale-change",
          R"({"scale_factor":1.041667,"size":{"width":1333,"height":854}})"}},
        {WindowThemeChanged{ColourTheme::dark}, {"quivo://theme-changed", R"("dark")"}},
        {WindowThemeChanged{ColourTheme::light}, {"quivo://theme-changed", R"("light")"}},
        {WindowFocusChanged{true}, {"quivo://focus", "null"}},
        {WindowFocusChanged{false}, {"quivo://blur", "null"}},
        {WindowDestroyed{}, {"quivo://destroyed", "null"}},
    };
    for (const auto& [event, expected] : cases) {
        expect_event(window_page_event(event), expected);
        // None of these counts as an application event, unlike the session events in the next
        // test.
        EXPECT_FALSE(is_application_event(event)) << expected.name;
    }
}

TEST(PageEvents, TheSessionsEndIsAnApplicationEventWithItsReasonAndOutcome) {
    using Stage = SessionEnding::Stage;
    using Reason = SessionEndReason;
    // The stage picks the name and the shape: asked gives session-ending without an "ending"
    // member, while ending and cancelled share session-end and differ in "ending" being true or
    // false.
    const std::vector<std::pair<WindowEvent, Expected>> cases = {
        {SessionEnding{Stage::asked, Reason::logoff, false},
         {"quivo://session-ending", R"({"reason":"logoff","critical":false})"}},
        {SessionEnding{Stage::asked, Reason::shutdown, true},
         {"quivo://session-ending", R"({"reason":"shutdown","critical":true})"}},
        {SessionEnding{Stage::ending, Reason::close_app, false},
         {"quivo://session-end", R"({"reason":"close-app","critical":false,"ending":true})"}},
        {SessionEnding{Stage::cancelled, Reason::logoff, false},
         {"quivo://session-end", R"({"reason":"logoff","critical":false,"ending":false})"}},
    };
    for (const auto& [event, expected] : cases) {
        expect_event(window_page_event(event), expected);
        EXPECT_TRUE(is_application_event(event)) << expected.name;
    }
}

TEST(PageEvents, PageLoadsAndFileDragsCarryAddressesPathsAndPositions) {
    // The quotes inside the address must come out escaped, or the payload would stop being valid
    // JSON.
    expect_event(page_load_event(PageLoadStage::started, "http://a.test/\"x\""),
                 {"quivo://page-load", R"({"url":"http://a.test/\"x\"","event":"started"})"});
    expect_event(page_load_event(PageLoadStage::finished, "about:blank"),
                 {"quivo://page-load", R"({"url":"about:blank","event":"finished"})"});
    // Each path holds single backslashes here; the raw string below doubles them because JSON
    // escapes them. The space and the Cyrillic letters pass through unchanged.
    const std::vector<std::string> paths = {"C:\\Папка\\a b.txt", "D:\\x"};
    const std::string with_paths =
        R"({"paths":["C:\\Папка\\a b.txt","D:\\x"],"position":{"x":3,"y":-4}})";
    expect_event(file_drag_event({FileDragEvent::Kind::enter, paths, {3, -4}}),
                 {"quivo://drag-enter", with_paths});
    // Dragging over reports the position alone, with no "paths" member, not even an empty list.
    expect_event(file_drag_event({FileDragEvent::Kind::over, {}, {3, -4}}),
                 {"quivo://drag-over", R"({"position":{"x":3,"y":-4}})"});
    expect_event(file_drag_event({FileDragEvent::Kind::drop, paths, {3, -4}}),
                 {"quivo://drag-drop", with_paths});
    // Leaving has neither paths nor a position to report, so the payload is null although the
    // struct has both fields.
    expect_event(file_drag_event({FileDragEvent::Kind::leave, {}, {}}),
                 {"quivo://drag-leave", "null"});
}

}  // namespace
}  // namespace quivo
