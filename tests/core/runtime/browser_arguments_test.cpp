// The browser process's command line: the build's features and autoplay policy, the window's
// settings, and configured arguments replacing them.
#include "core/runtime/browser_arguments.h"

#include <gtest/gtest.h>

namespace quivo {
namespace {

// Pins down the exact command line built from three inputs: optional configured text, the autoplay
// flag and an optional proxy. Without configured text the disabled features come first, then the
// autoplay policy if the flag is set, then the proxy, with one space between parts. With
// configured text the other two inputs have no effect.
TEST(BrowserArguments, ThisBuildsWindowGetsTheFeaturesAndTheAutoplayPolicy) {
    const std::string arguments = compose_browser_arguments(std::nullopt, true, std::nullopt);
    EXPECT_EQ(arguments,
              "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
              "--autoplay-policy=no-user-gesture-required");
    // 62 characters of features, one space and 42 of autoplay policy; a stray space at either end
    // would change the count.
    EXPECT_EQ(arguments.size(), 105u);
}

TEST(BrowserArguments, ComposedFromTheWindowsSettings) {
    struct Case {
        const char* name;
        bool autoplay;
        std::optional<ProxySetting> proxy;
        const char* expected;
    };
    // Together with the test above, the rows cover autoplay and proxy each absent and present, so
    // a missing or doubled space shows up whichever part is left out. Port 65535 would come out
    // negative if it passed through a signed 16-bit number.
    const Case cases[] = {
        {"no autoplay, no proxy", false, std::nullopt,
         "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection"},
        {"http proxy", false, ProxySetting{ProxySetting::Kind::http, "proxy.example", 3128},
         "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
         "--proxy-server=http://proxy.example:3128"},
        {"socks5 proxy after the autoplay policy", true,
         ProxySetting{ProxySetting::Kind::socks5, "127.0.0.1", 1080},
         "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
         "--autoplay-policy=no-user-gesture-required --proxy-server=socks5://127.0.0.1:1080"},
        {"largest port", false, ProxySetting{ProxySetting::Kind::http, "h", 65535},
         "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
         "--proxy-server=http://h:65535"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compose_browser_arguments(std::nullopt, c.autoplay, c.proxy), c.expected)
            << c.name;
    }
}

TEST(BrowserArguments, ConfiguredArgumentsReplaceEverything) {
    // Autoplay and a proxy are both set here so that anything added to the configured text would
    // be seen.
    const ProxySetting proxy{ProxySetting::Kind::http, "proxy.example", 8080};
    EXPECT_EQ(compose_browser_arguments(std::string("--lang=ru"), true, proxy), "--lang=ru");
    // Configured but empty still means "exactly as configured": nothing is added.
    EXPECT_EQ(compose_browser_arguments(std::string(), true, proxy), "");
}

}  // namespace
}  // namespace quivo
