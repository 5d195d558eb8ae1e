// Choices the Windows side makes from the configuration and the system's version: the native
// frame a window entry asks for and the web view's background.
#include <gtest/gtest.h>

#include "core/config/system_version.h"
#include "core/config/web_view_background.h"
#include "core/window/window_frame.h"

namespace quivo {
namespace {

TEST(WindowFrame, FollowsTheEntrysDecorationsAndButtons) {
    struct Case {
        const char* name;
        void (*change)(WindowEntry&);
        WindowFrame expected;
    };
    // Each case changes one field of a default entry, so a differing flag can be traced to it.
    // Removing the decorations clears the first two flags, although the entry is still resizable;
    // a fixed size clears only the second.
    const Case cases[] = {
        {"defaults", [](WindowEntry&) {}, {true, true, true, true, false}},
        {"undecorated",
         [](WindowEntry& e) { e.decorations = false; },
         {false, false, true, true, false}},
        {"fixed size",
         [](WindowEntry& e) { e.resizable = false; },
         {true, false, true, true, false}},
        {"no maximise",
         [](WindowEntry& e) { e.maximizable = false; },
         {true, true, false, true, false}},
        {"no minimise",
         [](WindowEntry& e) { e.minimizable = false; },
         {true, true, true, false, false}},
        {"on top", [](WindowEntry& e) { e.always_on_top = true; }, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new entry each time, so that one case's change cannot leak into the next.
        WindowEntry entry;
        c.change(entry);
        EXPECT_EQ(window_frame(entry), c.expected);
    }
}

TEST(WebViewBackground, OnlyClearOrOpaqueAndNeverClearOnWindows7) {
    const SystemVersion windows_7{6, 1, 7601};
    const SystemVersion windows_10{10, 0, 19045};
    const Rgba half{10, 20, 30, 128};
    const Rgba clear{10, 20, 30, 0};
    struct Case {
        const char* name;
        bool transparent;
        std::optional<Rgba> colour;
        SystemVersion version;
        std::optional<int> alpha;  // none: the runtime's own background
    };
    // A colour's alpha is never passed on as it is: 128 becomes 255, and 0 stays 0 except on
    // Windows 7, where it becomes 255. Transparency without a colour gives alpha 0, but on Windows
    // 7 no background is chosen.
    const Case cases[] = {
        {"nothing set", false, std::nullopt, windows_10, std::nullopt},
        {"transparent", true, std::nullopt, windows_10, 0},
        {"transparent on 7", true, std::nullopt, windows_7, std::nullopt},
        {"half alpha", false, half, windows_10, 255},
        {"clear colour", false, clear, windows_10, 0},
        {"clear colour on 7", false, clear, windows_7, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Rgba> chosen = web_view_background(c.transparent, c.colour, c.version);
        // ASSERT, because the alpha comparison below dereferences both optionals.
        ASSERT_EQ(chosen.has_value(), c.alpha.has_value());
        if (chosen) {
            EXPECT_EQ(chosen->alpha, *c.alpha);
            // Without a configured colour there is nothing to compare the chosen components with,
            // so only alpha is checked then.
            if (c.colour) {
                EXPECT_EQ(chosen->red, c.colour->red);
                EXPECT_EQ(chosen->blue, c.colour->blue);
            }
        }
    }
    EXPECT_TRUE(is_windows_7(windows_7));
    EXPECT_FALSE(is_windows_7(windows_10));
    // Version 6.2 shares the major number with Windows 7, so the test for it has to look at the
    // minor number too.
    EXPECT_FALSE(is_windows_7(SystemVersion{6, 2, 9200}));
}

}  // namespace
}  // namespace quivo
