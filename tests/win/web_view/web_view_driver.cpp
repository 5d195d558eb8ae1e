// Drives quivo.exe's web view from inside Wine: starts the shell as a child process, with or
// without the stand-in runtime, reads the runtime's call log and the shell's windows, and acts as
// the user and the system would (resizing, minimising, moving, focusing, page events). Each
// scenario prints what it checked and returns 0 only when every check held.
//
//   web_view_driver no-runtime <quivo.exe> ok|close|window-first|all
//       the missing-runtime dialog, exit 101 (window-first: the main window is closed behind it)
//   web_view_driver start-up <quivo.exe> <runtime>      creation order, values, window following
//   web_view_driver failures <quivo.exe> <runtime>      each required call failing ends start-up
//   web_view_driver older-runtime <quivo.exe> <runtime> optional interfaces missing
//   web_view_driver theme-change <quivo.exe> <runtime>  the page's colour scheme follows the system
//   web_view_driver measure <quivo.exe> <runtime> <plain.exe> <runs>
//       time from process start to the environment request reaching the runtime, against the
//       time a minimal Win32 program takes to show its window
//
// <runtime> is a runtime folder holding the stand-in runtime, passed to the child as
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER.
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

namespace {

using namespace quivo::driver;

// The local origin, "http://<content scheme>.localhost", where the first page comes from.
const std::string kLocalOrigin = quivo::local_origin(quivo::kContentScheme, false);

// A string as the stand-in runtime writes it into its log.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

std::filesystem::path temporary_path(const wchar_t* prefix) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t path[MAX_PATH];
    GetTempFileNameW(folder, prefix, 0, path);
    return path;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::istringstream text(read_file(path));
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The system's text for an HRESULT, as the shell reports it.
std::string system_text(HRESULT code) {
    wchar_t* buffer = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = buffer ? buffer : L"";
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return to_utf8(text);
}

std::wstring profile_folder() {
    PWSTR local = nullptr;
    SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local);
    std::wstring folder = std::wstring(local ? local : L"") + L"\\io.korvanex.quivo.desktop";
    CoTaskMemFree(local);
    return folder;
}

// The locale name of the user's display language, as the shell hands it to the runtime.
std::string user_language() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    LCIDToLocaleName(GetUserDefaultUILanguage(), name, LOCALE_NAME_MAX_LENGTH,
                     LOCALE_ALLOW_NEUTRAL_NAMES);
    return to_utf8(name);
}

std::string exit_text(const std::optional<DWORD>& code) {
    return code ? std::to_string(*code) : std::string("none");
}

std::wstring class_name(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Polls `found` every 20 ms until it yields a window or the time is up.
HWND wait_for(const std::function<HWND()>& found, DWORD milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (HWND window = found()) {
            return window;
        }
        Sleep(20);
    }
    return nullptr;
}

bool wait_until(const std::function<bool()>& done, DWORD milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

HWND main_window_of(const Child& child) {
    for (HWND window : top_level_windows(child.id(), true)) {
        if (class_name(window) == L"QuivoDesktopWindow") {
            return window;
        }
    }
    return nullptr;
}

HWND host_window_of(HWND main_window) {
    return FindWindowExW(main_window, nullptr, L"QuivoWebViewHost", nullptr);
}

// ---- The stand-in runtime's log

class RuntimeLog {
  public:
    RuntimeLog() : path_(temporary_path(L"qwl")) {}
    ~RuntimeLog() { DeleteFileW(path_.c_str()); }
    RuntimeLog(const RuntimeLog&) = delete;
    RuntimeLog& operator=(const RuntimeLog&) = delete;

    std::wstring variable() const { return L"QUIVO_TEST_RUNTIME_LOG=" + path_.wstring(); }
    std::vector<std::string> lines() const { return read_lines(path_); }
    void clear() const { std::ofstream(path_, std::ios::trunc); }

    // Index of the first line at or after `from` that starts with `prefix`, or -1.
    int find(const std::string& prefix, int from = 0) const {
        const auto all = lines();
        for (int i = from; i < static_cast<int>(all.size()); ++i) {
            if (all[i].starts_with(prefix)) {
                return i;
            }
        }
        return -1;
    }
    int count(const std::string& prefix, int from = 0) const {
        int n = 0;
        const auto all = lines();
        for (int i = from; i < static_cast<int>(all.size()); ++i) {
            n += all[i].starts_with(prefix) ? 1 : 0;
        }
        return n;
    }
    int size() const { return static_cast<int>(lines().size()); }
    bool wait_for(const std::string& prefix, int from = 0, DWORD milliseconds = 20000) const {
        return wait_until([&] { return find(prefix, from) >= 0; }, milliseconds);
    }

  private:
    std::filesystem::path path_;
};

// Plays one page event in the stand-in runtime of process `process_id`.
bool play(DWORD process_id, const std::string& line) {
    HWND dispatch = nullptr;
    while ((dispatch = FindWindowExW(HWND_MESSAGE, dispatch, L"QuivoTestRuntimeDispatch",
                                     nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(dispatch, &owner);
        if (owner == process_id) {
            COPYDATASTRUCT data{0, static_cast<DWORD>(line.size()), const_cast<char*>(line.data())};
            return SendMessageW(dispatch, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
        }
    }
    return false;
}

std::string bounds_line(const RECT& client) {
    return "ICoreWebView2Controller.put_Bounds({0,0," + std::to_string(client.right) + "," +
           std::to_string(client.bottom) + "})";
}

std::wstring runtime_variable(const std::wstring& folder) {
    return L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=" + folder;
}

// The theme the shell's window follows: the current user's app theme, light unless it says 0.
int expected_colour_scheme() {
    DWORD light = 1;
    DWORD size = sizeof light;
    if (RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) == ERROR_SUCCESS &&
        light == 0) {
        return 2;
    }
    return 1;
}

// ---- Scenarios

// Every dialog text the user can read: the dialog's own and its controls'.
std::wstring dialog_texts(HWND dialog) {
    std::wstring texts;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM parameter) -> BOOL {
            *reinterpret_cast<std::wstring*>(parameter) += window_text(child) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::vector<std::wstring> dialog_buttons(HWND dialog) {
    std::vector<std::wstring> buttons;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM parameter) -> BOOL {
            if (_wcsicmp(class_name(child).c_str(), L"Button") == 0 && IsWindowVisible(child)) {
                reinterpret_cast<std::vector<std::wstring>*>(parameter)->push_back(
                    window_text(child));
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

// Clicks across the dialog's link control until the browser was asked to open the download
// page. Only where links open in a recording browser (QUIVO_OPENED_LINKS names its record).
void click_download_link(HWND dialog) {
    wchar_t record[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"QUIVO_OPENED_LINKS", record, MAX_PATH) == 0) {
        std::printf("links open in no recording browser here: the link is not clicked\n");
        return;
    }
    const HWND link = FindWindowExW(dialog, nullptr, L"SysLink", nullptr);
    check(link != nullptr, "the dialog's text is a link control");
    if (link == nullptr) {
        return;
    }
    const std::string address = "https://developer.microsoft.com/microsoft-edge/webview2/";
    const auto opened = [&] { return read_file(record).find(address) != std::string::npos; };
    RECT area{};
    GetClientRect(link, &area);
    for (LONG y = 2; y < area.bottom && !opened(); y += 4) {
        for (LONG x = 2; x < area.right; x += 12) {
            const LPARAM at = MAKELPARAM(x, y);
            PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(link, WM_LBUTTONUP, 0, at);
        }
        wait_until(opened, 300);
    }
    check(wait_until(opened, 5000), "clicking the link opens " + address + " in the browser");
    Sleep(300);
    check(IsWindow(dialog) && IsWindowVisible(dialog), "the dialog stays open after the click");
}

int no_runtime(const std::wstring& exe, const std::wstring& dismiss) {
    const std::filesystem::path profile = profile_folder();
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    check(!std::filesystem::exists(profile), "no profile folder before the start");

    // A runtime folder without a runtime in it: the loader finds nothing.
    const std::filesystem::path empty_runtime = temporary_path(L"qwr");
    DeleteFileW(empty_runtime.c_str());
    std::filesystem::create_directory(empty_runtime);
    const std::filesystem::path error_file = temporary_path(L"qwe");
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE standard_error =
        CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    {
        auto child = Child::start(exe, {runtime_variable(empty_runtime.wstring())}, standard_error);
        if (!child) {
            return 1;
        }
        const HWND dialog = wait_for(
            [&]() -> HWND {
                for (HWND window : top_level_windows(child->id(), true)) {
                    if (class_name(window) == L"#32770" && window_text(window) == L"Error") {
                        return window;
                    }
                }
                return nullptr;
            },
            30000);
        check(dialog != nullptr, "a dialog titled \"Error\" of class #32770 appears");
        if (dialog == nullptr) {
            return 1;
        }
        check(GetWindow(dialog, GW_OWNER) == nullptr, "the dialog has no owner window");
        const std::wstring texts = dialog_texts(dialog);
        std::printf("dialog texts:\n%s", to_utf8(texts).c_str());
        check(texts.find(L"Could not find the WebView2 Runtime.") != std::wstring::npos,
              "the dialog says the runtime was not found");
        check(texts.find(L"Make sure it is installed or download it from ") != std::wstring::npos,
              "the dialog offers the download");
        check(texts.find(L"https://developer.microsoft.com/microsoft-edge/webview2/") !=
                  std::wstring::npos,
              "the dialog shows the download page's address");
        check(texts.find(L"You may have it installed on another user account, but it is not "
                         L"available for this one.") != std::wstring::npos,
              "the dialog mentions other user accounts");
        const auto buttons = dialog_buttons(dialog);
        check(buttons.size() == 1 && buttons.front() == L"OK",
              "one button, OK (found " + std::to_string(buttons.size()) + ")");
        Sleep(300);
        check(child->running(), "the process waits for the user while the dialog is open");
        if (dismiss == L"ok") {
            click_download_link(dialog);
        }
        if (dismiss == L"window-first") {
            // The dialog has no owner, so the main window can still be closed behind it; the
            // missing runtime stays a failed start all the same.
            HWND main_window = nullptr;
            for (HWND window : top_level_windows(child->id(), true)) {
                if (window_text(window) == L"Quivo") {
                    main_window = window;
                }
            }
            check(main_window != nullptr, "the main window stands behind the dialog");
            PostMessageW(main_window, WM_CLOSE, 0, 0);
            check(wait_until([&] { return !IsWindow(main_window); }, 5000),
                  "the main window closes while the dialog is open");
            check(IsWindow(dialog), "the dialog stays open");
        }

        if (dismiss == L"close") {
            // The close button and Alt+F4 arrive as WM_CLOSE. (Esc becomes IDCANCEL, which
            // Wine's task dialog ignores when it has no Cancel button; Windows closes it.)
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        } else {
            const HWND ok = FindWindowExW(dialog, nullptr, L"Button", L"OK");
            PostMessageW(ok, BM_CLICK, 0, 0);
        }
        const auto code = child->wait_for_exit(30000);
        check(code == 101u, "the process ends with exit code 101 after " + to_utf8(dismiss) +
                                " (got " + exit_text(code) + ")");
        check(top_level_windows(child->id(), true).empty(), "no window remains");
    }
    CloseHandle(standard_error);
    const std::string report = read_file(error_file);
    std::printf("standard error: %s", report.c_str());
    check(report.find("Failed to setup app: runtime error: Could not find the webview runtime, "
                      "make sure it is installed") != std::string::npos,
          "standard error names the missing runtime");
    check(!std::filesystem::exists(profile), "no profile folder was created");
    DeleteFileW(error_file.c_str());
    std::filesystem::remove_all(empty_runtime, ignored);
    return failed_checks() == 0 ? 0 : 1;
}

// Lines of the log that start with one of `prefixes`, in log order.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& prefixes) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        for (const auto& prefix : prefixes) {
            if (line.starts_with(prefix)) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

void check_sequence(const std::vector<std::string>& got, const std::vector<std::string>& expected,
                    const std::string& what) {
    bool same = got == expected;
    check(same, what);
    if (!same) {
        std::printf("  expected:\n");
        for (const auto& line : expected) {
            std::printf("    %s\n", line.c_str());
        }
        std::printf("  got:\n");
        for (const auto& line : got) {
            std::printf("    %s\n", line.c_str());
        }
    }
}

// Starts quivo.exe into `child` on the stand-in runtime in `runtime`, logging into `log`, with
// the driver's environment also changed by `more`; waits for the main window and the first
// navigation. The main window, or null once a check has said what did not happen.
HWND start_shell(std::optional<Child>& child, const std::wstring& exe, const std::wstring& runtime,
                 const RuntimeLog& log, std::vector<std::wstring> more = {},
                 std::optional<HANDLE> standard_error = std::nullopt) {
    std::vector<std::wstring> changes{runtime_variable(runtime), log.variable()};
    changes.insert(changes.end(), more.begin(), more.end());
    child = Child::start(exe, changes, standard_error);
    check(child.has_value(), "quivo.exe starts");
    if (!child) {
        return nullptr;
    }
    const HWND window = wait_for([&] { return main_window_of(*child); }, 30000);
    check(window != nullptr, "the main window appears");
    check(log.wait_for("ICoreWebView2.Navigate("), "the web view navigates");
    return window;
}

void close_and_expect_clean_exit(const Child& child, HWND window) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    const auto code = child.wait_for_exit(20000);
    check(code == 0u, "WM_CLOSE ends the process with exit code 0 (got " + exit_text(code) + ")");
}

int start_up(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
    const auto lines = log.lines();

    // The environment: profile folder and options.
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

    // Creation in order, from the controller to the first navigation.
    RECT client{};
    GetClientRect(window, &client);
    const std::vector<std::string> creation = {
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
        "ICoreWebView2.add_WindowCloseRequested(object)",
        "ICoreWebView2.add_ProcessFailed(object)",
        "ICoreWebView2.add_ContentLoading(object)",
        "ICoreWebView2.add_NavigationCompleted(object)",
        // The page bridge's own: it counts the web view's documents.
        "ICoreWebView2.add_ContentLoading(object)",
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
                   "creation: controller with options, drop handling, colour scheme, the settings "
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

    // Files dropped on the runtime's window reach the shell's drop target, not the runtime.
    mark = log.size();
    check(play(child->id(), "drop 10,20 C:\\docs\\a.txt|C:\\docs\\b.txt"),
          "the stand-in runtime takes a drop");
    check(log.wait_for("answer drag enter=0 over=0 drop=0 effect=1", mark, 5000),
          "the shell's drop target accepts the dropped files as a copy");
    check(log.find("event runtime-drag", mark) < 0,
          "the dropped files never reach the runtime's own target");
    // Text dragged in the page (or from another program) goes on to the runtime's target with
    // the same data object, key state and point, and the runtime's answer comes back.
    mark = log.size();
    check(play(child->id(), "text-drop 30,40 dragged words"), "the stand-in runtime takes a drag");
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
    check(play(child->id(), "text-drag-leave 5,6 words"), "the stand-in runtime takes a drag");
    check(log.wait_for("event runtime-drag leave", mark, 5000),
          "leaving with text is passed on to the runtime too");

    // A page's window.close() removes the web view only.
    mark = log.size();
    check(play(child->id(), "close"), "the stand-in runtime plays window.close()");
    check(wait_until([&] { return host_window_of(window) == nullptr; }, 5000),
          "window.close() destroys the host window");
    Sleep(500);
    check(child->running() && IsWindowVisible(window), "the main window stays open and empty");
    check(log.find("ICoreWebView2Controller.Close()") < 0, "the controller is not closed yet");
    close_and_expect_clean_exit(*child, window);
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
    return failed_checks() == 0 ? 0 : 1;
}

// A renderer that keeps failing: three reloads within the minute, then the start address once,
// then nothing. A browser process that exits: a new environment, controller and web view in the
// same host window, with the same settings and handlers, and the old handlers removed.
int process_failures(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
    const std::string start =
        "ICoreWebView2.Navigate(\"http://" + std::string(quivo::kContentScheme) + ".localhost/\")";
    check(log.wait_for("answer resource"), "the first page is answered");

    int mark = log.size();
    for (const char* kind : {"1", "2", "1", "1", "2"}) {
        check(play(child->id(), std::string("process-failed ") + kind),
              std::string("the stand-in runtime plays a failed renderer of kind ") + kind);
    }
    check(log.wait_for(start, mark, 5000), "the fourth failure goes to the start address");
    Sleep(500);
    const std::vector<std::string> after_renderers = log.lines();
    check_sequence(
        lines_starting(
            std::vector<std::string>(after_renderers.begin() + mark, after_renderers.end()),
            {"event process-failed", "ICoreWebView2.Reload", "ICoreWebView2.Navigate"}),
        {"event process-failed 1", "ICoreWebView2.Reload()", "event process-failed 2",
         "ICoreWebView2.Reload()", "event process-failed 1", "ICoreWebView2.Reload()",
         "event process-failed 1", start, "event process-failed 2"},
        "renderer failures: three reloads, the start address once, then nothing");
    mark = log.size();
    check(play(child->id(), "process-failed 4"), "the stand-in runtime plays a failed helper");
    Sleep(300);
    check(
        log.find("ICoreWebView2.Reload", mark) < 0 && log.find("ICoreWebView2.Navigate", mark) < 0,
        "a helper process failing is left to the runtime");

    const HWND host = host_window_of(window);
    const int added_before = log.count("ICoreWebView2.add_");
    mark = log.size();
    check(play(child->id(), "process-failed 0"), "the stand-in runtime plays its browser exiting");
    check(log.wait_for(start, mark, 20000), "the recreated web view goes to the start address");
    check(log.find("entry.CreateWebViewEnvironmentWithOptionsInternal(", mark) >= 0 &&
              log.find("ICoreWebView2Environment10.CreateCoreWebView2ControllerWithOptions(window",
                       mark) >= 0,
          "a new environment and controller are created");
    check(host_window_of(window) == host && IsWindow(host), "in the same host window");
    check(log.count("ICoreWebView2.add_", mark) == added_before,
          "every handler is added again (" + std::to_string(added_before) + ")");
    check(log.count("ICoreWebView2.remove_", mark) == added_before,
          "and the old web view's handlers are removed");
    check(log.find("ICoreWebView2Settings.put_IsStatusBarEnabled(0)", mark) >= 0 &&
              log.find("ICoreWebView2_22.AddWebResourceRequestedFilterWithRequestSourceKinds(",
                       mark) >= 0,
          "with the same settings and request filters");
    check(log.wait_for("answer resource \"http://" + std::string(quivo::kContentScheme) +
                           ".localhost/\" status=200",
                       mark, 5000),
          "the recreated web view is answered from the embedded files");
    check(child->running() && IsWindowVisible(window), "the main window stays open");
    close_and_expect_clean_exit(*child, window);
    return failed_checks() == 0 ? 0 : 1;
}

// A web view that cannot be recreated ends the run with the fatal report and exit code 101.
int failed_recreation(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    const std::filesystem::path error_file = temporary_path(L"qwe");
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE standard_error =
        CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    std::optional<Child> child;
    const HWND window = start_shell(
        child, exe, runtime, log,
        {L"QUIVO_TEST_RUNTIME_FAIL=entry.CreateWebViewEnvironmentWithOptionsInternal=0x80004005@2"},
        standard_error);
    CloseHandle(standard_error);
    if (window == nullptr) {
        return 1;
    }
    check(play(child->id(), "process-failed 0"), "the stand-in runtime plays its browser exiting");
    const auto code = child->wait_for_exit(20000);
    check(code == 101u, "exit code 101 (got " + exit_text(code) + ")");
    const std::string report = read_file(error_file);
    DeleteFileW(error_file.c_str());
    const std::string expected =
        "runtime error: failed to create webview: WebView2 error: " + system_text(E_FAIL);
    check(report.find(expected) != std::string::npos, "the report reads \"" + expected + "\"");
    if (report.find(expected) == std::string::npos) {
        std::printf("  standard error: %s\n", report.c_str());
    }
    return failed_checks() == 0 ? 0 : 1;
}

int failing_calls(const std::wstring& exe, const std::wstring& runtime) {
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
            Run run{calls[i], codes[i % std::size(codes)], {}, temporary_path(L"qwe"), {}};
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(run.code));
            run.hex = hex;
            SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
            HANDLE standard_error =
                CreateFileW(run.error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            const std::string failure = run.call + "=" + run.hex;
            run.child = Child::start(
                exe,
                {runtime_variable(runtime),
                 L"QUIVO_TEST_RUNTIME_FAIL=" + std::wstring(failure.begin(), failure.end())},
                standard_error);
            CloseHandle(standard_error);
            if (!run.child) {
                return 1;
            }
            runs.push_back(std::move(run));
        }
        for (Run& run : runs) {
            const auto exit_code = run.child->wait_for_exit(60000);
            const bool window_left = !top_level_windows(run.child->id(), true).empty();
            run.child.reset();
            const std::string report = read_file(run.error_file);
            DeleteFileW(run.error_file.c_str());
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

// All optional interfaces missing at once, as in the oldest runtime the shell starts with.
void oldest_runtime(const std::wstring& exe, const std::wstring& runtime) {
    RuntimeLog log;
    std::optional<Child> child;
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
    check(log.find("ICoreWebView2Controller4.") < 0 && log.find("ICoreWebView2_13.") < 0 &&
              log.find("ICoreWebView2Profile.") < 0,
          "drop handling and colour scheme are skipped");
    const auto settings = lines_starting(log.lines(), {"ICoreWebView2Settings"});
    check_sequence(settings,
                   {"ICoreWebView2Settings.put_IsStatusBarEnabled(0)",
                    "ICoreWebView2Settings.put_AreDefaultContextMenusEnabled(1)",
                    "ICoreWebView2Settings.put_IsZoomControlEnabled(0)",
                    "ICoreWebView2Settings.put_AreDevToolsEnabled(0)",
                    "ICoreWebView2Settings.put_IsScriptEnabled(1)"},
                   "only the base settings are applied");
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
    for (std::size_t first = 0; first < optional.size(); first += kAtOnce) {
        struct Run {
            std::string missing;
            std::unique_ptr<RuntimeLog> log;
            std::optional<Child> child;
        };
        std::vector<Run> runs;
        for (std::size_t i = first; i < std::min(optional.size(), first + kAtOnce); ++i) {
            Run run{optional[i], std::make_unique<RuntimeLog>(), {}};
            run.child =
                Child::start(exe, {runtime_variable(runtime), run.log->variable(),
                                   L"QUIVO_TEST_RUNTIME_OMIT=" +
                                       std::wstring(run.missing.begin(), run.missing.end())});
            runs.push_back(std::move(run));
        }
        for (Run& run : runs) {
            const bool navigated = run.child && run.log->wait_for("ICoreWebView2.Navigate(");
            const HWND window =
                run.child ? wait_for([&] { return main_window_of(*run.child); }, 10000) : nullptr;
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
    return failed_checks() == 0 ? 0 : 1;
}

// Needs a prefix of its own: it changes the current user's app theme.
int theme_change(const std::wstring& exe, const std::wstring& runtime) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    const auto set_light = [&](DWORD light) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light,
                               sizeof light) == ERROR_SUCCESS;
    };
    check(set_light(1), "the app theme is light");
    RuntimeLog log;
    std::optional<Child> child;
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
    check(log.find("ICoreWebView2Profile.put_PreferredColorScheme(1)") >= 0,
          "a light system gives the page a light scheme");
    int mark = log.size();
    check(set_light(0), "the app theme becomes dark");
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    check(log.wait_for("ICoreWebView2Profile.put_PreferredColorScheme(2)", mark, 5000),
          "the page's scheme becomes dark with the system");
    mark = log.size();
    check(set_light(1), "the app theme becomes light again");
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    check(log.wait_for("ICoreWebView2Profile.put_PreferredColorScheme(1)", mark, 5000),
          "and light again");
    close_and_expect_clean_exit(*child, window);
    return failed_checks() == 0 ? 0 : 1;
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int measure(const std::wstring& exe, const std::wstring& runtime, const std::wstring& plain,
            int runs) {
    std::vector<double> shell_times;
    std::vector<double> plain_times;
    for (int run = 1; run <= runs; ++run) {
        RuntimeLog log;
        const auto started = std::chrono::steady_clock::now();
        auto shell = Child::start(exe, {runtime_variable(runtime), log.variable()});
        if (!shell ||
            !wait_until([&] { return log.find("entry.CreateWebViewEnvironmentWithOptions") >= 0; },
                        30000)) {
            std::printf("run %d: the environment request never came\n", run);
            return 1;
        }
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
    std::printf(
        "median time to the environment request: quivo.exe %.1f ms, plain window shown "
        "%.1f ms, ratio %.3f\n",
        median(shell_times), median(plain_times), median(shell_times) / median(plain_times));
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc < 4) {
        std::printf(
            "usage: web_view_driver <scenario> <quivo.exe> <ok|close|both|runtime folder>\n");
        return 2;
    }
    const std::wstring scenario = argv[1];
    const std::wstring exe = windows_path(argv[2]);
    const std::wstring third = argv[3];
    if (scenario == L"no-runtime") {
        if (third == L"all") {
            const int ok = no_runtime(exe, L"ok");
            const int closed = no_runtime(exe, L"close");
            const int window_first = no_runtime(exe, L"window-first");
            return ok == 0 && closed == 0 && window_first == 0 ? 0 : 1;
        }
        return no_runtime(exe, third);
    }
    const std::wstring runtime = windows_path(third);
    if (scenario == L"start-up") {
        return start_up(exe, runtime);
    }
    if (scenario == L"failures") {
        return failing_calls(exe, runtime);
    }
    if (scenario == L"process-failures") {
        return process_failures(exe, runtime);
    }
    if (scenario == L"failed-recreation") {
        return failed_recreation(exe, runtime);
    }
    if (scenario == L"older-runtime") {
        return older_runtime(exe, runtime);
    }
    if (scenario == L"theme-change") {
        return theme_change(exe, runtime);
    }
    if (scenario == L"measure" && argc == 6) {
        return measure(exe, runtime, windows_path(argv[4]), _wtoi(argv[5]));
    }
    std::printf("unknown scenario\n");
    return 2;
}
