// The start-up steps that depend on what the system offers, with the system's functions
// replaced by recording fakes, and the steps that run against the real system.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/base/z85.h"
#include "prefix_version.h"
#include "win/app/bridge_key.h"
#include "win/app/configuration_thread.h"
#include "win/base/system_random.h"
#include "win/window/dark_mode.h"
#include "win/window/dpi_awareness.h"

namespace quivo::win {
namespace {

// Checks which system functions the DPI and dark mode steps call, and in what order, by passing
// them tables of function pointers filled with fakes. The fakes append to one shared record, which
// each table row compares with its expected sequence. The record and the switch below it outlive a
// row, so the loops reset what they use before calling the step. The other tests run the version
// query, the configuration thread and the random source for real.
std::vector<std::string> calls;
// The answer fake_set_context gives; false plays a system that has the function but refuses the
// context.
bool context_call_succeeds = true;

// Records the request before answering, so refused attempts show up in the sequence too.
BOOL WINAPI fake_set_context(DPI_AWARENESS_CONTEXT context) {
    calls.push_back(context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 ? "context v2"
                    : context == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE  ? "context v1"
                                                                          : "context other");
    return context_call_succeeds ? TRUE : FALSE;
}
HRESULT WINAPI fake_set_awareness(int value) {
    calls.push_back("shcore " + std::to_string(value));
    return S_OK;
}
BOOL WINAPI fake_set_dpi_aware() {
    calls.push_back("dpi aware");
    return TRUE;
}

TEST(DpiAwareness, UsesTheNewestFunctionTheSystemHas) {
    struct Case {
        const char* name;
        DpiAwarenessFunctions functions;
        bool context_succeeds;
        std::vector<std::string> expected_calls;
        DpiAwarenessSet expected;
    };
    // A null pointer plays a function the system lacks. In "v2 refused" the fake turns down v1 as
    // well, yet per_monitor is expected and no older function may be called.
    const std::vector<Case> cases = {
        {"all present",
         {fake_set_context, fake_set_awareness, fake_set_dpi_aware},
         true,
         {"context v2"},
         DpiAwarenessSet::per_monitor_v2},
        {"v2 refused",
         {fake_set_context, fake_set_awareness, fake_set_dpi_aware},
         false,
         {"context v2", "context v1"},
         DpiAwarenessSet::per_monitor},
        {"Windows 8.1",
         {nullptr, fake_set_awareness, fake_set_dpi_aware},
         true,
         {"shcore 2"},
         DpiAwarenessSet::per_monitor_shcore},
        {"Windows 7",
         {nullptr, nullptr, fake_set_dpi_aware},
         true,
         {"dpi aware"},
         DpiAwarenessSet::system_aware},
        {"none", {nullptr, nullptr, nullptr}, true, {}, DpiAwarenessSet::none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        context_call_succeeds = c.context_succeeds;
        EXPECT_EQ(set_process_dpi_awareness(c.functions), c.expected);
        EXPECT_EQ(calls, c.expected_calls);
    }
}

int WINAPI fake_app_mode(int value) {
    calls.push_back("135 " + std::to_string(value));
    return 0;
}
void WINAPI fake_refresh() {
    calls.push_back("104");
}

TEST(DarkModePermission, CallsTheExportsOnlyWhereDarkModeExists) {
    // The last two exports are null in every row, so the step has to manage without them.
    const DarkModeExports all{fake_app_mode, fake_refresh, nullptr, nullptr};
    struct Case {
        SystemVersion version;
        DarkModeExports exports;
        std::vector<std::string> expected_calls;
    };
    // The first two rows offer all exports and still expect no call, so there the version alone
    // decides: build 17134 gets none, 17763 gets both. The last three rows leave exports out, and
    // each one present must be called without the other.
    const std::vector<Case> cases = {
        {{6, 1, 7601}, all, {}},
        {{10, 0, 17134}, all, {}},
        {{10, 0, 17763}, all, {"135 1", "104"}},  // allow dark mode for the app: TRUE
        {{10, 0, 18362}, all, {"135 1", "104"}},  // preferred app mode: allow dark
        {{10, 0, 19045}, {nullptr, fake_refresh, nullptr, nullptr}, {"104"}},
        {{10, 0, 19045}, {fake_app_mode, nullptr, nullptr, nullptr}, {"135 1"}},
        {{10, 0, 19045}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.build);
        calls.clear();
        allow_dark_mode_for_process(c.version, c.exports);
        EXPECT_EQ(calls, c.expected_calls);
    }
}

TEST(DarkModePermission, ReadsTheVersionThePrefixReports) {
    const std::optional<SystemVersion> reported = test::prefix_reported_version();
    // Stops the test when there is no value, because the comparisons below dereference it.
    ASSERT_TRUE(reported) << "the prefix's registry states no version";
    const SystemVersion version = read_system_version();
    EXPECT_EQ(version.major, reported->major);
    EXPECT_EQ(version.minor, reported->minor);
    EXPECT_EQ(version.build, reported->build);
}

TEST(ConfigurationThread, RunsWorkOnALargeStack) {
    // 4 MiB of stack would overflow the main thread's 1 MiB.
    bool done = false;
    // The lambda writes to a local of this test, so the call may return only after the work has
    // ended.
    const Status ran = run_on_thread_with_stack(kConfigurationStackBytes, [&done] {
        // volatile keeps the compiler from dropping the accesses; writing the first and last byte
        // makes the work use both ends of the 4 MiB.
        volatile char buffer[4 * 1024 * 1024];
        buffer[0] = 1;
        buffer[sizeof buffer - 1] = 2;
        done = buffer[0] + buffer[sizeof buffer - 1] == 3;
    });
    ASSERT_TRUE(ran);
    EXPECT_TRUE(done);
}

TEST(ConfigurationThread, ReportsAThreadThatCannotBeCreated) {
    // No process can reserve a stack of half the address space.
    bool ran_work = false;
    // The shift needs a 64-bit size_t.
    const Status ran =
        run_on_thread_with_stack(std::size_t{1} << 62, [&ran_work] { ran_work = true; });
    ASSERT_FALSE(ran);
    EXPECT_FALSE(ran_work);
    EXPECT_NE(ran.error().code(), S_OK);
    EXPECT_FALSE(ran.error().text().empty());
}

TEST(ConfigurationThread, BuildsTheShellContext) {
    auto context = build_context_on_configuration_thread();
    ASSERT_TRUE(context);
    // An assertion rather than an expectation, since windows[0] is read next.
    ASSERT_EQ(context.value().config.windows.size(), 1u);
    EXPECT_EQ(context.value().config.windows[0].label, "main");
    EXPECT_EQ(context.value().default_window_icon.rgba.size(), 1024u);
}

TEST(SystemRandom, FillsBuffersWithFreshBytes) {
    std::vector<std::uint8_t> first(64), second(64);
    ASSERT_TRUE(fill_with_system_random(first));
    ASSERT_TRUE(fill_with_system_random(second));
    EXPECT_NE(first, second);
    // The buffers start as zeros, so this catches a fill that reports success without writing.
    EXPECT_NE(first, std::vector<std::uint8_t>(64, 0));
}

TEST(SystemRandom, BridgeKeysAreTwentyZ85Characters) {
    // Z85 turns 4 bytes into 5 characters, so 20 characters carry 16 bytes.
    const std::string alphabet =
        "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
    auto first = draw_bridge_key();
    auto second = draw_bridge_key();
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(first.value().size(), 20u);
    EXPECT_EQ(first.value().find_first_not_of(alphabet), std::string::npos);
    EXPECT_NE(first.value(), second.value());
}

}  // namespace
}  // namespace quivo::win
