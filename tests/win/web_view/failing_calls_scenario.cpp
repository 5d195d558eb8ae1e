// Each required creation call failing ends start-up with its report.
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

// Runs the shell once for each name in the list, with that one runtime call told to fail, and
// checks how start-up ends. A run passes when the process exits with 101, leaves no window and has
// written the expected report to its own error file. Returns 1 at once when a process cannot be
// started; otherwise the result follows failed_checks(), so one bad run does not stop the rest.
int failing_calls(const std::wstring& exe, const std::wstring& runtime) {
    // The two asynchronous creation calls are listed twice: plain for the call itself failing, and
    // with ":completion" for a failure that arrives through its completion handler.
    const std::vector<std::string> calls = {
        "entry.CreateWebViewEnvironmentWithOptionsInternal",
        "entry.CreateWebViewEnvironmentWithOptionsInternal:completion",
        "ICoreWebView2Environment10.CreateCoreWebView2ControllerOptions",
        "ICoreWebView2ControllerOptions.put_IsInPrivateModeEnabled",
        "ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions",
        "ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions:completion",
        "ICoreWebView2Controller.get_CoreWebView2",
        "ICoreWebView2_13.get_Profile",
        "ICoreWebView2Profile.put_PreferredColorScheme",
        "ICoreWebView2.get_Settings",
        "ICoreWebView2Settings.put_IsStatusBarEnabled",
        "ICoreWebView2Settings.put_AreDefaultContextMenusEnabled",
        "ICoreWebView2Settings.put_IsZoomControlEnabled",
        "ICoreWebView2Settings.put_AreDevToolsEnabled",
        "ICoreWebView2Settings.put_IsScriptEnabled",
        "ICoreWebView2Settings4.put_IsGeneralAutofillEnabled",
        "ICoreWebView2Settings5.put_IsPinchZoomEnabled",
        "ICoreWebView2Settings6.put_IsSwipeNavigationEnabled",
        "ICoreWebView2Settings9.put_IsNonClientRegionSupportEnabled",
        "ICoreWebView2.add_WindowCloseRequested",
        "ICoreWebView2.add_ProcessFailed",
        "ICoreWebView2Controller.add_AcceleratorKeyPressed",
        "ICoreWebView2.add_ContentLoading",
        "ICoreWebView2.add_NavigationCompleted",
        "ICoreWebView2Controller.put_IsVisible",
        "ICoreWebView2Controller.MoveFocus",
        "ICoreWebView2Controller.put_Bounds",
        "ICoreWebView2.Navigate",
    };
    // Each call fails with a different code, so the report must carry the failing call's text.
    // The runs go four at a time: every start of a process under Wine takes seconds.
    const HRESULT codes[] = {E_FAIL, E_ACCESSDENIED, E_INVALIDARG, E_OUTOFMEMORY};
    constexpr std::size_t kAtOnce = 4;
    // The 28 calls make seven batches, starting at 0, 4 and so on up to 24. The std::min below
    // keeps a shorter last batch inside the list when its length is no multiple of four.
    for (std::size_t first = 0; first < calls.size(); first += kAtOnce) {
        struct Run {
            std::string call;
            HRESULT code;
            std::string hex;
            std::filesystem::path error_file;
            std::optional<Child> child;
        };
        std::vector<Run> runs;
        for (std::size_t i = first; i < std::min(calls.size(), first + kAtOnce); ++i) {
            // As many codes as runs in a batch means that the four runs side by side all differ.
            // Index 5, for example, takes codes[1], E_ACCESSDENIED, whose hex text becomes
            // 0x80070005.
            Run run{calls[i], codes[i % std::size(codes)], {}, temporary_path(L"qwe"), {}};
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(run.code));
            run.hex = hex;
            // The TRUE makes the handle inheritable, which a child process needs to write to it.
            SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
            HANDLE standard_error =
                CreateFileW(run.error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            // The text is name=code. It is widened below character by character, which is right
            // only while the names stay plain ASCII.
            const std::string failure = run.call + "=" + run.hex;
            run.child = Child::start(
                exe,
                {runtime_variable(runtime),
                 L"QUIVO_TEST_RUNTIME_FAIL=" + std::wstring(failure.begin(), failure.end())},
                standard_error);
            // The file is shared for reading only, so the DeleteFileW further down would fail
            // while this handle was still open.
            CloseHandle(standard_error);
            if (!run.child) {
                return 1;
            }
            runs.push_back(std::move(run));
        }
        // The waiting starts only after the whole batch is running; waiting in the loop above
        // would put the runs one after another.
        for (Run& run : runs) {
            const auto exit_code = run.child->wait_for_exit(60000);
            // Asked before the reset below, because the lookup needs the child's process id.
            const bool window_left = !top_level_windows(run.child->id(), true).empty();
            run.child.reset();
            const std::string report = read_file(run.error_file);
            DeleteFileW(run.error_file.c_str());
            // The fixed part is the same for every run, and only the system's text for the code
            // tells them apart.
            const std::string expected =
                "Failed to setup app: runtime error: failed to create webview: WebView2 error: " +
                system_text(run.code);
            const bool reported = report.find(expected) != std::string::npos;
            check(exit_code == 101u && !window_left && reported,
                  run.call + " failing with " + run.hex + ": exit 101 (got " +
                      exit_text(exit_code) + "), no window, report \"" + expected + "\"");
            if (!reported) {
                std::printf("  standard error: %s\n", report.c_str());
            }
        }
    }
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
