#include "web_view_scenario_support.h"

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

namespace quivo::driver {

// The local origin, "http://<content scheme>.localhost", where the first page comes from.
const std::string kLocalOrigin = quivo::local_origin(quivo::kContentWord, false);

// A string as the stand-in runtime writes it into its log.
std::string quoted(const std::string& text) {
    // Quotes and backslashes get a backslash in front, so a"b becomes "a\"b" with the outer quotes
    // included.
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// With 0 as the unique number, GetTempFileNameW also creates the file, which reserves the name.
// Deleting it is left to the caller, as ~RuntimeLog does.
std::filesystem::path temporary_path(const wchar_t* prefix) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t path[MAX_PATH];
    GetTempFileNameW(folder, prefix, 0, path);
    return path;
}

std::string read_file(const std::filesystem::path& path) {
    // A file that cannot be opened reads as an empty string, so polling a log that is not there
    // yet simply finds no lines.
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
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call store a buffer of its own in `buffer`, hence
    // the cast. On failure the pointer stays null, which LocalFree accepts.
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = buffer ? buffer : L"";
    LocalFree(buffer);
    // System messages end with a line break, which would spoil a comparison with text inside a
    // longer line.
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ')) {
        text.pop_back();
    }
    return to_utf8(text);
}

std::wstring profile_folder() {
    PWSTR local = nullptr;
    SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local);
    // The path is copied before CoTaskMemFree, which has to run even when the lookup failed.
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
    // The deadline is tested before each probe, so a wait of 0 ms never calls `found`.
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
    // Unlike wait_for, this tests the condition before the deadline: it runs at least once, and
    // once more after the last sleep.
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
    // Only direct children are searched. A null main_window would mean the desktop's children, so
    // callers need a real window first.
    return FindWindowExW(main_window, nullptr, L"QuivoWebViewHost", nullptr);
}

// Plays one page event in the stand-in runtime of process `process_id`.
bool play(DWORD process_id, const std::string& line) {
    HWND dispatch = nullptr;
    // Message-only windows are found only below HWND_MESSAGE. Each search resumes after the
    // previous hit, because several processes can own a window of this class and the process id
    // decides.
    while ((dispatch = FindWindowExW(HWND_MESSAGE, dispatch, L"QuivoTestRuntimeDispatch",
                                     nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(dispatch, &owner);
        if (owner == process_id) {
            // WM_COPYDATA carries the bytes into the other process without a terminating null. It
            // has to be sent, not posted, since `line` must stay alive until the receiver has read
            // it.
            COPYDATASTRUCT data{0, static_cast<DWORD>(line.size()), const_cast<char*>(line.data())};
            return SendMessageW(dispatch, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
        }
    }
    return false;
}

std::string bounds_line(const RECT& client) {
    // A client rectangle starts at 0,0, so right and bottom are its width and height: 800 by 600
    // gives {0,0,800,600}.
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
    // A missing value or a failed read leaves `light` at 1, so only a stored 0 gives 2, the dark
    // scheme.
    if (RegGetValueW(
            HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
            L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size) == ERROR_SUCCESS &&
        light == 0) {
        return 2;
    }
    return 1;
}

// Lines of the log that start with one of `prefixes`, in log order.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& prefixes) {
    std::vector<std::string> found;
    for (const auto& line : lines) {
        for (const auto& prefix : prefixes) {
            if (line.starts_with(prefix)) {
                found.push_back(line);
                // A line matching several prefixes is taken once.
                break;
            }
        }
    }
    return found;
}

void check_sequence(const std::vector<std::string>& got, const std::vector<std::string>& expected,
                    const std::string& what) {
    // Order and length count too, so an extra or repeated call fails the check.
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
                 const RuntimeLog& log, std::vector<std::wstring> more,
                 std::optional<HANDLE> standard_error) {
    std::vector<std::wstring> changes{runtime_variable(runtime), log.variable()};
    changes.insert(changes.end(), more.begin(), more.end());
    child = Child::start(exe, changes, standard_error);
    check(child.has_value(), "quivo.exe starts");
    if (!child) {
        return nullptr;
    }
    // The window gets 30 seconds, then the navigation the log's default 20. A missing navigation
    // fails its check, but the window is still returned.
    const HWND window = wait_for([&] { return main_window_of(*child); }, 30000);
    check(window != nullptr, "the main window appears");
    check(log.wait_for("ICoreWebView2.Navigate("), "the web view navigates");
    return window;
}

HWND start_on_first_page(std::optional<Child>& child, const std::wstring& exe,
                         const std::wstring& runtime, const RuntimeLog& log) {
    const HWND window = start_shell(child, exe, runtime, log);
    // Without a window the answer is not awaited, which saves another full timeout.
    if (window != nullptr) {
        check(log.wait_for("answer resource"), "the first page is answered");
    }
    return window;
}

std::string bridge_key(const RuntimeLog& log) {
    // The log escapes the script's own quotes, so the key stands between two \" pairs: var key =
    // \"abc\" yields abc.
    const std::string marker = "var key = \\\"";
    for (const std::string& line : log.lines()) {
        if (!line.starts_with("ICoreWebView2.AddScriptToExecuteOnDocumentCreated(")) {
            continue;
        }
        const std::size_t start = line.find(marker);
        if (start != std::string::npos) {
            const std::size_t from = start + marker.size();
            return line.substr(from, line.find("\\\"", from) - from);
        }
    }
    return {};
}

void close_and_expect_clean_exit(const Child& child, HWND window) {
    // Posting returns at once, so the wait below limits how long closing may take. If it runs out,
    // the empty result does not equal 0 and the check fails.
    PostMessageW(window, WM_CLOSE, 0, 0);
    const auto code = child.wait_for_exit(20000);
    check(code == 0u, "WM_CLOSE ends the process with exit code 0 (got " + exit_text(code) + ")");
}

}  // namespace quivo::driver
