// The theme a window takes: its own preference, the application's, then the system's; light
// where dark mode is unsupported, and light instead of dark under high contrast (which Wine
// cannot turn on, so the rule is given the setting rather than reading it).
#include "win/window/window_theme.h"

#include <gtest/gtest.h>

#include <optional>

namespace quivo::win {
namespace {

TEST(WindowTheme, PreferenceOrderAndHighContrast) {
    // The system's own choice depends on the prefix, so every case here states a preference.
    const DarkModeExports no_exports;
    constexpr auto dark = ColourTheme::dark;
    constexpr auto light = ColourTheme::light;
    struct Case {
        const char* what;
        bool supported;
        std::optional<ColourTheme> window;
        std::optional<ColourTheme> application;
        const DarkModeExports* exports;
        bool high_contrast;
        ColourTheme expected;
    };
    const Case cases[] = {
        {"the window's own", true, dark, light, &no_exports, false, dark},
        {"the application's", true, std::nullopt, dark, &no_exports, false, dark},
        {"the window's light over the application's dark", true, light, dark, &no_exports, false,
         light},
        {"dark mode unsupported", false, dark, dark, &no_exports, false, light},
        {"the window's dark under high contrast", true, dark, std::nullopt, &no_exports, true,
         light},
        {"the application's dark under high contrast", true, std::nullopt, dark, &no_exports, true,
         light},
        {"light under high contrast", true, light, std::nullopt, &no_exports, true, light},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            resolve_window_theme(c.supported, c.window, c.application, *c.exports, c.high_contrast),
            c.expected)
            << c.what;
    }
}

}  // namespace
}  // namespace quivo::win
