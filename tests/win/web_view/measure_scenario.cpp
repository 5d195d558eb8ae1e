// Time to the environment request against the time a plain window takes to show.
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

// The steady clock never jumps when the system time is set, and the double keeps fractions: 1500
// microseconds give 1.5.
double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes the list by value, so sorting leaves the caller's order alone. The list must not be empty.
// With an even count the upper of the two middle values is returned: 1, 2, 3, 4 gives 3.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Each run times the shell first and the plain window second, and closes each before going on, so
// that the two do not compete for the machine. The figures are only printed, with no limit to
// pass; 1 means that a process, the request or a window did not come, and then no median is
// printed.
int measure(const std::wstring& exe, const std::wstring& runtime, const std::wstring& plain,
            int runs) {
    std::vector<double> shell_times;
    std::vector<double> plain_times;
    for (int run = 1; run <= runs; ++run) {
        // A new log for each run, so that a request recorded earlier cannot end this run's wait.
        RuntimeLog log;
        // Read before the process is created, so its creation and loading count too.
        const auto started = std::chrono::steady_clock::now();
        auto shell = Child::start(exe, {runtime_variable(runtime), log.variable()});
        if (!shell ||
            !wait_until([&] { return log.find("entry.CreateWebViewEnvironmentWithOptions") >= 0; },
                        30000)) {
            std::printf("run %d: the environment request never came\n", run);
            return 1;
        }
        // Taken before the wait for the main window, which is needed only to close the shell and
        // must not add to the time.
        const double shell_ms = milliseconds_since(started);
        const HWND window = wait_for([&] { return main_window_of(*shell); }, 30000);
        if (window == nullptr) {
            return 1;
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        shell->wait_for_exit(20000);

        const auto plain_started = std::chrono::steady_clock::now();
        auto baseline = Child::start(plain, {});
        if (!baseline) {
            return 1;
        }
        const HWND plain_window = wait_for(
            [&]() -> HWND {
                const auto windows = top_level_windows(baseline->id(), true);
                return windows.empty() ? nullptr : windows.front();
            },
            30000);
        if (plain_window == nullptr) {
            return 1;
        }
        const double plain_ms = milliseconds_since(plain_started);
        PostMessageW(plain_window, WM_CLOSE, 0, 0);
        baseline->wait_for_exit(20000);
        std::printf(
            "run %d: quivo.exe to the environment request %.1f ms, plain window shown "
            "%.1f ms\n",
            run, shell_ms, plain_ms);
        shell_times.push_back(shell_ms);
        plain_times.push_back(plain_ms);
    }
    // The ratio is that of the two medians, not the median of the runs' ratios: 300 ms against 120
    // ms prints 2.500.
    std::printf(
        "median time to the environment request: quivo.exe %.1f ms, plain window shown "
        "%.1f ms, ratio %.3f\n",
        median(shell_times), median(plain_times), median(shell_times) / median(plain_times));
    return 0;
}

}  // namespace quivo::driver
