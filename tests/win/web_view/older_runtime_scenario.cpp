// Older runtimes: optional interfaces missing, all at once and one at a time.
#include "web_view_scenarios.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/local_origin.h"
#include "driver_support.h"

#include "web_view_scenario_support.h"

namespace quivo::driver {

// All optional interfaces missing at once, as in the oldest runtime the shell starts with.
void oldest_runtime(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
    // The adjacent literals join into one string, so the whole list travels in a single
    // environment variable, its names split by commas without spaces.
    const HWND window =
        start_shell(child, exe, runtime, log,
                    {L"QUIVO_TEST_RUNTIME_OMIT=ICoreWebView2Environment10,ICoreWebView2Controller2,"
                     L"ICoreWebView2Controller3,ICoreWebView2Controller4,ICoreWebView2_13,"
                     L"ICoreWebView2Settings2,ICoreWebView2Settings3,ICoreWebView2Settings4,"
                     L"ICoreWebView2Settings5,ICoreWebView2Settings6,ICoreWebView2Settings7,"
                     L"ICoreWebView2Settings8,ICoreWebView2Settings9"});
    if (window == nullptr) {
        return;
    }
    check(log.find("ICoreWebView2Environment.CreateCoreWebView2Controller(window, object)") >= 0,
          "without options the plain controller call is used");
    check(log.find("ICoreWebView2Environment10.") < 0, "no call through the missing environment");
    // ICoreWebView2Profile is not in the omitted list, yet it must be absent too, because the
    // shell gets the profile through ICoreWebView2_13.
    check(log.find("ICoreWebView2Controller4.") < 0 && log.find("ICoreWebView2_13.") < 0 &&
              log.find("ICoreWebView2Profile.") < 0,
          "drop handling and colour scheme are skipped");
    // The prefix has no dot, so calls on the numbered interfaces, such as ICoreWebView2Settings4,
    // are collected too. One of them would show up as an extra line and break the sequence.
    const auto settings = lines_starting(log.lines(), {"ICoreWebView2Settings"});
    check_sequence(settings,
                   {"ICoreWebView2Settings.put_IsStatusBarEnabled(0)",
                    "ICoreWebView2Settings.put_AreDefaultContextMenusEnabled(1)",
                    "ICoreWebView2Settings.put_IsZoomControlEnabled(0)",
                    "ICoreWebView2Settings.put_AreDevToolsEnabled(0)",
                    "ICoreWebView2Settings.put_IsScriptEnabled(1)"},
                   "only the base settings are applied");
    // A shell that fails shortly after start-up would still pass if it were looked at straight
    // away.
    Sleep(300);
    check(child->running() && IsWindowVisible(window), "the shell runs with the older runtime");
    close_and_expect_clean_exit(*child, window);
}

// Each optional interface missing on its own, four runs at a time.
void each_optional_interface_missing(const std::wstring& exe, const std::wstring& runtime) {
    // The optional interfaces this build's settings ask for (no background colour, user agent
    // or accelerator-key setting is configured, so the others are never queried).
    const std::vector<std::string> optional = {
        "ICoreWebView2Environment10", "ICoreWebView2Controller4", "ICoreWebView2_13",
        "ICoreWebView2Settings4",     "ICoreWebView2Settings5",   "ICoreWebView2Settings6",
        "ICoreWebView2Settings9"};
    constexpr std::size_t kAtOnce = 4;
    // Seven names in steps of four give the batches 0 to 3 and 4 to 6; std::min stops the second
    // one at the end of the list.
    for (std::size_t first = 0; first < optional.size(); first += kAtOnce) {
        struct Run {
            std::string missing;
            // Held by pointer so that the log keeps its address when the vector grows and moves
            // its elements. Being declared before child, it is also destroyed after it.
            std::unique_ptr<RuntimeLog> log;
            std::optional<Child> child;
        };
        std::vector<Run> runs;
        for (std::size_t i = first; i < std::min(optional.size(), first + kAtOnce); ++i) {
            Run run{optional[i], std::make_unique<RuntimeLog>(), {}};
            // The whole batch is started here before any of it is waited for, so the shells come
            // up side by side. The name is widened character by character, which is enough for
            // plain ASCII.
            run.child =
                Child::start(exe, {runtime_variable(runtime), run.log->variable(),
                                   L"QUIVO_TEST_RUNTIME_OMIT=" +
                                       std::wstring(run.missing.begin(), run.missing.end())});
            runs.push_back(std::move(run));
        }
        for (Run& run : runs) {
            // A child that did not start skips both waits and leaves navigated false and window
            // null, so the check below fails at once.
            const bool navigated = run.child && run.log->wait_for("ICoreWebView2.Navigate(");
            const HWND window =
                run.child ? wait_for([&] { return main_window_of(*run.child); }, 10000) : nullptr;
            // Stays empty when there was no window to close. An empty optional does not equal 0,
            // so such a run cannot pass.
            std::optional<DWORD> code;
            if (window != nullptr) {
                PostMessageW(window, WM_CLOSE, 0, 0);
                code = run.child->wait_for_exit(20000);
            }
            check(navigated && code == 0u,
                  "without " + run.missing +
                      " the web view starts and the shell ends with 0 (got " + exit_text(code) +
                      ")");
        }
    }
}

int older_runtime(const std::wstring& exe, const std::wstring& runtime) {
    oldest_runtime(exe, runtime);
    each_optional_interface_missing(exe, runtime);
    // Both scenarios return nothing, so their outcome reaches the exit code through the count of
    // failed checks.
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
