// Start-up on the stand-in runtime: creation order and values, the window followed, drops, the end.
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

namespace {

// The environment: profile folder and options.
void check_environment(const RuntimeLog& log) {
    const auto lines = log.lines();
    check(log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(1, 1, " +
                   quoted(to_utf8(profile_folder())) + ", object, object)") >= 0,
          "the environment gets the profile folder " + to_utf8(profile_folder()));
    check_sequence(
        lines_starting(lines, {"option "}),
        {"option AdditionalBrowserArguments "
         "\"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
         "--autoplay-policy=no-user-gesture-required\"",
         "option Language " + quoted(user_language()),
         "option TargetCompatibleBrowserVersion \"143.0.3650.58\"",
         "option AllowSingleSignOnUsingOSPrimaryAccount 0",
         "option ExclusiveUserDataFolderAccess 0", "option IsCustomCrashReportingEnabled 0",
         "option CustomSchemeRegistrations 0", "option EnableTrackingPrevention 1",
         "option AreBrowserExtensionsEnabled 0", "option ChannelSearchKind 0",
         "option ReleaseChannels 15", "option ScrollBarStyle 0"},
        "the environment options: arguments, language " + user_language() +
            ", target version, no schemes, no extensions, default scroll bars");
}

// Creation in order, from the controller to the first navigation, with the hookup in place
// before it; the first request answered from the embedded table.
void check_creation(const RuntimeLog& log, HWND window) {
    const auto lines = log.lines();
    RECT client{};
    GetClientRect(window, &client);
    const std::vector<std::string> creation = {
        "ICoreWebView2Environment5.add_BrowserProcessExited(object)",
        "ICoreWebView2Environment10.CreateCoreWebView2ControllerOptions()",
        "ICoreWebView2ControllerOptions.put_IsInPrivateModeEnabled(0)",
        "ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions(window, object, "
        "object)",
        "ICoreWebView2Controller.get_CoreWebView2()",
        "ICoreWebView2_13.get_Profile()",
        "ICoreWebView2Profile.put_PreferredColorScheme(" +
            std::to_string(expected_colour_scheme()) + ")",
        "ICoreWebView2.get_Settings()",
        "ICoreWebView2Settings.put_IsStatusBarEnabled(0)",
        "ICoreWebView2Settings.put_AreDefaultContextMenusEnabled(1)",
        "ICoreWebView2Settings.put_IsZoomControlEnabled(0)",
        "ICoreWebView2Settings.put_AreDevToolsEnabled(0)",
        "ICoreWebView2Settings.put_IsScriptEnabled(1)",
        "ICoreWebView2Settings4.put_IsGeneralAutofillEnabled(1)",
        "ICoreWebView2Settings5.put_IsPinchZoomEnabled(0)",
        "ICoreWebView2Settings6.put_IsSwipeNavigationEnabled(0)",
        "ICoreWebView2Settings9.put_IsNonClientRegionSupportEnabled(1)",
        // The page bridge's own, before the page-load handlers: it follows the web view's
        // documents and must have moved on before a page-load event is published, and hears
        // when their processes fail.
        "ICoreWebView2.add_ContentLoading(object)",
        "ICoreWebView2.add_NavigationCompleted(object)",
        "ICoreWebView2.add_ProcessFailed(object)",
        "ICoreWebView2.add_WindowCloseRequested(object)",
        "ICoreWebView2.add_ProcessFailed(object)",
        "ICoreWebView2Controller.add_AcceleratorKeyPressed(object)",
        "ICoreWebView2.add_ContentLoading(object)",
        "ICoreWebView2.add_NavigationCompleted(object)",
        "ICoreWebView2Controller.put_IsVisible(1)",
        "ICoreWebView2Controller.MoveFocus(0)",
        bounds_line(client),
        "ICoreWebView2.Navigate(\"" + kLocalOrigin + "/\")",
    };
    // The shell's own creation calls up to the first navigation; the hookup's calls (filters and
    // the handlers of its events) are checked only for being in place before that navigation.
    const auto is_hookup_call = [](const std::string& line) {
        for (const char* part : {"NavigationStarting", "NewWindowRequested", "WebResourceRequested",
                                 "WebMessageReceived", "AddScriptToExecuteOnDocumentCreated"}) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return line.starts_with("ICoreWebView2_2.") || line.starts_with("ICoreWebView2_22.");
    };
    std::vector<std::string> calls;
    int navigate_at = -1;
    for (int i = 0; i < static_cast<int>(lines.size()) && navigate_at < 0; ++i) {
        const std::string& line = lines[i];
        if (line.starts_with("ICoreWebView2") && !is_hookup_call(line)) {
            calls.push_back(line);
        }
        if (line.starts_with("ICoreWebView2.Navigate(")) {
            navigate_at = i;
        }
    }
    for (const char* hookup :
         {"ICoreWebView2.add_WebResourceRequested(", "ICoreWebView2.add_NavigationStarting(",
          "ICoreWebView2.add_NewWindowRequested(", "ICoreWebView2.add_WebMessageReceived("}) {
        const int at = log.find(hookup);
        check(at >= 0 && at < navigate_at,
              std::string(hookup) + "...) is registered before the first navigation");
    }
    check_sequence(calls, creation,
                   "creation: the browser's release followed, controller with options, drop "
                   "handling, colour scheme, the settings "
                   "in order, handlers, visible, focus, bounds " +
                       std::to_string(client.right) + " x " + std::to_string(client.bottom) +
                       ", then the first address");
    check(log.find("ICoreWebView2Settings2.") < 0 && log.find("ICoreWebView2Settings3.") < 0,
          "no user agent and no accelerator-key setting is touched");
    check(log.wait_for("ICoreWebView2.get_Source()"),
          "page loads are reported with the web view's address");
    check(log.wait_for("answer resource \"" + kLocalOrigin +
                       "/\" status=200 reason=\"OK\" headers=\"access-control-allow-origin: " +
                       kLocalOrigin + "\\ncontent-type: text/html\\n\" body=\"<!doctype html>"),
          "the first request is answered from the embedded table: 200 OK, the two headers and "
          "the landing page");
}

// The host window covers the client area and follows it through resizing, minimising and
// restoring; moving and focus reach the runtime.
void check_window_following(const RuntimeLog& log, HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const HWND host = host_window_of(window);
    check(host != nullptr, "the host window is a child of the main window");
    RECT host_rect{};
    GetClientRect(host, &host_rect);
    check(host_rect.right == client.right && host_rect.bottom == client.bottom,
          "the host window covers the client area");
    const auto host_style = static_cast<DWORD>(GetWindowLongPtrW(host, GWL_STYLE));
    check((host_style & (WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE)) ==
              (WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE),
          "the host window is a visible child that clips its children");
    check(std::filesystem::exists(profile_folder()), "the profile folder exists after the start");

    // Resizing: bounds and host follow the client area.
    int mark = log.size();
    RECT outer{};
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + 120,
                 outer.bottom - outer.top + 70, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetClientRect(window, &client);
    check(log.wait_for(bounds_line(client), mark, 5000),
          "resizing sets the bounds to the new client area " + std::to_string(client.right) +
              " x " + std::to_string(client.bottom));
    GetClientRect(host, &host_rect);
    check(host_rect.right == client.right && host_rect.bottom == client.bottom,
          "the host window follows the new size");

    // Minimising keeps the bounds; restoring sets them again.
    mark = log.size();
    ShowWindow(window, SW_MINIMIZE);
    check(wait_until([&] { return IsIconic(window) != FALSE; }, 5000), "the window is minimised");
    Sleep(500);
    check(log.find("ICoreWebView2Controller.put_Bounds(", mark) < 0,
          "minimising leaves the bounds as they were");
    mark = log.size();
    ShowWindow(window, SW_RESTORE);
    check(log.wait_for(bounds_line(client), mark, 5000),
          "restoring sets the bounds to the same client area");

    // Moving tells the runtime; focus goes into the web view.
    mark = log.size();
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, outer.left + 30, outer.top + 20, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    check(log.wait_for("ICoreWebView2Controller.NotifyParentWindowPositionChanged()", mark, 5000),
          "moving the window notifies the runtime");
    mark = log.size();
    SendMessageW(window, WM_SETFOCUS, 0, 0);
    check(log.wait_for("ICoreWebView2Controller.MoveFocus(0)", mark, 5000),
          "focus on the main window moves into the web view");
    mark = log.size();
    SendMessageW(window, WM_ENTERSIZEMOVE, 0, 0);
    SendMessageW(window, WM_EXITSIZEMOVE, 0, 0);
    check(log.wait_for("ICoreWebView2Controller.MoveFocus(0)", mark, 5000),
          "starting to size or move the window moves focus into the web view");
}

void check_drops(const RuntimeLog& log, const Child& child) {
    // Files dropped on the runtime's window reach the shell's drop target, not the runtime.
    int mark = log.size();
    check(play(child.id(), "drop 10,20 C:\\docs\\a.txt|C:\\docs\\b.txt"),
          "the stand-in runtime takes a drop");
    check(log.wait_for("answer drag enter=0 over=0 drop=0 effect=1", mark, 5000),
          "the shell's drop target accepts the dropped files as a copy");
    check(log.find("event runtime-drag", mark) < 0,
          "the dropped files never reach the runtime's own target");
    // After its first drag the runtime registers a new target of its own on the same window; the
    // end of the drag makes the shell look again, so the next file drop is the shell's too.
    check(log.wait_for("event view-drop-target-renewed", mark, 5000),
          "the stand-in runtime renews its drop target after the first drag");
    Sleep(200);  // the shell's look is posted behind the drag that ended
    mark = log.size();
    check(play(child.id(), "drop 11,21 C:\\docs\\c.txt"), "the stand-in runtime takes a drop");
    check(log.wait_for("answer drag enter=0 over=0 drop=0 effect=1", mark, 5000),
          "the renewed target is wrapped again: the next file drop is the shell's as well");
    check(log.find("event runtime-drag", mark) < 0,
          "files dropped after the renewal never reach the runtime's own target either");
    // Text dragged in the page (or from another program) goes on to the runtime's target with
    // the same data object, key state and point, and the runtime's answer comes back.
    mark = log.size();
    check(play(child.id(), "text-drop 30,40 dragged words"), "the stand-in runtime takes a drag");
    check(log.wait_for("answer drag enter=0 over=0 drop=0 effect=3", mark, 5000),
          "the runtime's target answers the text drop");
    const std::vector<std::string> after_text = log.lines();
    check_sequence(
        lines_starting(std::vector<std::string>(after_text.begin() + mark, after_text.end()),
                       {"event runtime-drag"}),
        {"event runtime-drag enter text keys=1 at=30,40 same-data=1",
         "event runtime-drag over keys=1 at=30,40",
         "event runtime-drag drop text keys=1 at=30,40 same-data=1"},
        "a text drag reaches the runtime's own target unchanged");
    mark = log.size();
    check(play(child.id(), "text-drag-leave 5,6 words"), "the stand-in runtime takes a drag");
    check(log.wait_for("event runtime-drag leave", mark, 5000),
          "leaving with text is passed on to the runtime too");
}

// A page's window.close() removes the web view only; closing the window ends the process and
// every event registration with the token it was given.
void check_page_close_and_end(const RuntimeLog& log, const Child& child, HWND window) {
    const int mark = log.size();
    check(play(child.id(), "close"), "the stand-in runtime plays window.close()");
    check(wait_until([&] { return host_window_of(window) == nullptr; }, 5000),
          "window.close() destroys the host window");
    Sleep(500);
    check(child.running() && IsWindowVisible(window), "the main window stays open and empty");
    check(log.find("ICoreWebView2Controller.Close()") < 0, "the controller is not closed yet");
    close_and_expect_clean_exit(child, window);
    check(log.find("ICoreWebView2Controller.Close()", mark) >= 0,
          "destroying the main window closes the controller");

    // Every event registration ends with the web view, with the token it was given.
    std::vector<std::string> added;
    std::vector<std::string> removed;
    for (const std::string& line : log.lines()) {
        if (!line.starts_with("ICoreWebView2")) {
            continue;
        }
        for (const char* verb : {".add_", ".remove_"}) {
            if (const std::size_t at = line.find(verb); at != std::string::npos) {
                const std::size_t name = at + std::strlen(verb);
                (verb[1] == 'a' ? added : removed)
                    .push_back(line.substr(name, line.find('(') - name));
            }
        }
    }
    std::sort(added.begin(), added.end());
    std::sort(removed.begin(), removed.end());
    check(!added.empty() && removed == added, "every handler the shell added (" +
                                                  std::to_string(added.size()) +
                                                  ") is removed when the web view goes");
    check(log.find("event unknown-token") < 0, "each removal names a token the runtime gave");
}

}  // namespace

int start_up(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
    check_environment(log);
    check_creation(log, window);
    check_window_following(log, window);
    check_drops(log, *child);
    check_page_close_and_end(log, *child, window);
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
