// The shell's events exactly as pages receive them: each notification's name and payload.
#include "win/bridge_hosts/page_events.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace quivo::win {
namespace {

// Feeds window events, page-load stages and file drags to the functions that turn them into page
// events, and checks the name and payload that come out. Each case goes through expect_event,
// which compares names as text and payloads as parsed JSON, so spacing and key order don't matter.
// The rounding of a scale factor is checked on the raw payload text instead.
struct Expected {
    std::string name;
    std::string payload;  // JSON text, compared as a value
};

void expect_event(const PageEvent& got, const Expected& expected) {
    EXPECT_EQ(got.name, expected.name);
    // With exceptions switched off, a malformed payload comes back as a discarded value, and the
    // assertion can then print its text. The assertion leaves only this helper, so the caller's
    // remaining cases still run.
    const auto payload = nlohmann::json::parse(got.payload, nullptr, false);
    ASSERT_FALSE(payload.is_discarded()) << got.name << ": " << got.payload;
    // Numbers compare by value here, so an expected scaleFactor of 1 matches both 1 and 1.0 in the
    // payload.
    EXPECT_EQ(payload, nlohmann::json::parse(expected.payload)) << got.name;
}

TEST(PageEvents, WindowNotificationsHaveTheirFixedNamesAndPayloads) {
    struct Case {
        WindowEvent event;
        Expected expected;
    };
    const std::vector<Case> cases = {
        {WindowResized{{1280, 820}}, {"quivo://resize", R"({"width":1280,"height":820})"}},
        {WindowMoved{{-1920, -8}}, {"quivo://move", R"({"x":-1920,"y":-8})"}},
        {WindowCloseRequested{}, {"quivo://close-requested", "null"}},
        {WindowScaleFactorChanged{1.25, {1600, 1025}},
         {"quivo://scale-change", R"({"scaleFactor":1.25,"size":{"width":1600,"height":1025}})"}},
        {WindowScaleFactorChanged{1.0, {960, 640}},
         {"quivo://scale-change", R"({"scaleFactor":1,"size":{"width":960,"height":640}})"}},
        {WindowThemeChanged{ColourTheme::dark}, {"quivo://theme-changed", R"("dark")"}},
        {WindowThemeChanged{ColourTheme::light}, {"quivo://theme-changed", R"("light")"}},
        {WindowFocusChanged{true}, {"quivo://focus", "null"}},
        {WindowFocusChanged{false}, {"quivo://blur", "null"}},
        {WindowDestroyed{}, {"quivo://destroyed", "null"}},
    };
    for (const Case& c : cases) {
        expect_event(window_page_event(c.event), c.expected);
    }
    // Scale factors keep six decimals: 100/96.
    const PageEvent odd = window_page_event(WindowScaleFactorChanged{100.0 / 96.0, {1, 1}});
    // 100/96 is 1.0416666..., which rounds up to 1.041667 at the sixth decimal. The parsed number
    // would not equal the unrounded quotient.
    EXPECT_NE(odd.payload.find("\"scaleFactor\":1.041667"), std::string::npos) << odd.payload;
}

TEST(PageEvents, PageLoadsAndFileDragsHaveTheirFixedNamesAndPayloads) {
    expect_event(
        page_load_event(PageLoadStage::started, "http://quivo-shell.localhost/"),
        {"quivo://page-load", R"({"url":"http://quivo-shell.localhost/","event":"started"})"});
    expect_event(
        page_load_event(PageLoadStage::finished, "https://a.example/\"q\"?x=\\"),
        {"quivo://page-load", R"({"url":"https://a.example/\"q\"?x=\\","event":"finished"})"});

    const std::vector<std::string> paths = {"C:\\docs\\a.txt",
                                            "D:\\\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB"};
    using Kind = FileDragEvent::Kind;
    expect_event(file_drag_event({Kind::enter, paths, {10, 20}}),
                 {"quivo://drag-enter",
                  R"({"paths":["C:\\docs\\a.txt","D:\\файл"],"position":{"x":10,"y":20}})"});
    // The event carries the paths, but this payload must leave them out; enter and drop list them.
    expect_event(file_drag_event({Kind::over, paths, {11, -3}}),
                 {"quivo://drag-over", R"({"position":{"x":11,"y":-3}})"});
    expect_event(file_drag_event({Kind::drop, paths, {12, 22}}),
                 {"quivo://drag-drop",
                  R"({"paths":["C:\\docs\\a.txt","D:\\файл"],"position":{"x":12,"y":22}})"});
    expect_event(file_drag_event({Kind::leave, {}, {}}), {"quivo://drag-leave", "null"});
    // A drop without files still has its paths key, as an empty array.
    expect_event(file_drag_event({Kind::drop, {}, {0, 0}}),
                 {"quivo://drag-drop", R"({"paths":[],"position":{"x":0,"y":0}})"});
}

}  // namespace
}  // namespace quivo::win
