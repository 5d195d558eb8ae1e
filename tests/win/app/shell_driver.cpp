// Drives quivo.exe from inside Wine, the way a user and the system would: starts it as a child
// process, finds its window, reads it, posts messages to it and checks its exit code. Each
// scenario prints what it checked and returns 0 only when every check held.
//
//   shell_driver layout <exe> <scale> [--hold <ms>]   window, title, size, place, minimum, close
//   shell_driver arguments <exe>                       arbitrary arguments change nothing
//   shell_driver two-instances <exe>                   two independent processes and windows
//   shell_driver other-ends <exe>                      system menu Close and WM_QUIT end with 0
//   shell_driver startup-failure <exe>                 run without a display: report, exit 101
//   shell_driver measure <exe> <plain.exe> <runs>      start-up time and peak memory ratios
//
// Every scenario accepts --runtime-folder <path>, passed to the child as
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER (a test double of the web view runtime).
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "driver_support.h"

namespace {

using namespace quivo::driver;

struct Options {
    std::wstring exe;
    std::optional<std::wstring> runtime_folder;
    DWORD hold_ms = 0;
};

// Starts the shell with `arguments`, passing the runtime folder when one is given.
std::optional<Child> start_shell(const Options& options, const std::wstring& arguments,
                                 std::optional<HANDLE> standard_error = std::nullopt) {
    std::vector<std::wstring> changes;
    if (options.runtime_folder) {
        changes.push_back(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=" + *options.runtime_folder);
    }
    return Child::start(options.exe, changes, standard_error, arguments);
}

// The process's visible windows that no other window owns.
std::vector<HWND> visible_top_level_windows(DWORD process_id) {
    std::vector<HWND> windows = top_level_windows(process_id, true);
    std::erase_if(windows, [](HWND window) { return GetWindow(window, GW_OWNER) != nullptr; });
    return windows;
}

HWND wait_for_window(const Child& child, DWORD milliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        auto windows = visible_top_level_windows(child.id());
        if (!windows.empty()) {
            return windows.front();
        }
        if (WaitForSingleObject(child.process(), 1) == WAIT_OBJECT_0) {
            return nullptr;
        }
    }
    return nullptr;
}

std::string describe(const RECT& r) {
    std::ostringstream out;
    out << "(" << r.left << ", " << r.top << ") " << r.right - r.left << " x " << r.bottom - r.top;
    return out.str();
}

long scaled(double logical, double scale) {
    return std::lround(logical * scale);
}

// Closes the window as its close button would and checks a clean end.
void close_and_expect_clean_exit(const Child& child, HWND window, const std::string& which) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    const auto code = child.wait_for_exit(20000);
    check(code.has_value(), which + ": the process ends after WM_CLOSE");
    check(code == 0u,
          which + ": exit code 0 (got " + (code ? std::to_string(*code) : "none") + ")");
    check(!IsWindow(window), which + ": the window is gone");
    check(visible_top_level_windows(child.id()).empty(), which + ": no window remains");
}

// The main window as it must be right after start: one window titled "Quivo", client area
// 1280 x 820 logical pixels centred on the primary monitor's work area, minimum 960 x 640.
void check_main_window(const Child& child, HWND window, double scale, const std::string& which) {
    const auto windows = visible_top_level_windows(child.id());
    check(windows.size() == 1,
          which + ": exactly one top-level window (found " + std::to_string(windows.size()) + ")");
    check(window_text(window) == L"Quivo",
          which + ": title \"Quivo\" (got \"" + to_utf8(window_text(window)) + "\")");

    RECT client{};
    GetClientRect(window, &client);
    const long client_width = scaled(1280, scale);
    const long client_height = scaled(820, scale);
    check(client.right == client_width && client.bottom == client_height,
          which + ": client area " + std::to_string(client_width) + " x " +
              std::to_string(client_height) + " (got " + describe(client) + ")");

    // The centring rule: frame of an empty rectangle, width grown by all of it, height by the
    // part above the client only, centred on the work area with truncating halves.
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(primary, &monitor);
    RECT frame{};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    const long width = client_width + (frame.right - frame.left);
    const long height = client_height - frame.top;
    const RECT& work = monitor.rcWork;
    const long x = work.left + (work.right - work.left - width) / 2;
    const long y = work.top + (work.bottom - work.top - height) / 2;
    RECT placed{};
    GetWindowRect(window, &placed);
    check(placed.left == x && placed.top == y,
          which + ": top-left corner at (" + std::to_string(x) + ", " + std::to_string(y) +
              ") on work area " + describe(work) + " (got " + describe(placed) + ")");

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    check((style & WS_OVERLAPPEDWINDOW) == WS_OVERLAPPEDWINDOW && (style & WS_CLIPSIBLINGS),
          which + ": overlapped window style with sizing border and caption buttons");
    check((ex_style & (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES)) ==
              (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES),
          which + ": extended styles app window, window edge, accept files");

    MINMAXINFO limits{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT minimum{0, 0, scaled(960, scale), scaled(640, scale)};
    AdjustWindowRectEx(&minimum, style, FALSE, ex_style);
    check(limits.ptMinTrackSize.x == minimum.right - minimum.left &&
              limits.ptMinTrackSize.y == minimum.bottom - minimum.top,
          which + ": minimum tracking size " + std::to_string(minimum.right - minimum.left) +
              " x " + std::to_string(minimum.bottom - minimum.top) + " (got " +
              std::to_string(limits.ptMinTrackSize.x) + " x " +
              std::to_string(limits.ptMinTrackSize.y) + ")");
}

int layout(const Options& options, double scale) {
    auto child = start_shell(options, L"");
    if (!child) {
        return 1;
    }
    const HWND window = wait_for_window(*child, 30000);
    check(window != nullptr, "a window appears");
    if (window == nullptr) {
        return 1;
    }
    check_main_window(*child, window, scale, "start");
    if (options.hold_ms > 0) {
        std::printf("holding the window for %lu ms\n", options.hold_ms);
        std::fflush(stdout);
        Sleep(options.hold_ms);
    }
    close_and_expect_clean_exit(*child, window, "close");
    return failed_checks() == 0 ? 0 : 1;
}

int arguments(const Options& options) {
    auto child = start_shell(options, L"--help -v /? --url=https://example.invalid \"two words\"");
    if (!child) {
        return 1;
    }
    const HWND window = wait_for_window(*child, 30000);
    check(window != nullptr, "a window appears despite the arguments");
    if (window == nullptr) {
        return 1;
    }
    check_main_window(*child, window, 1.0, "with arguments");
    close_and_expect_clean_exit(*child, window, "with arguments");
    return failed_checks() == 0 ? 0 : 1;
}

int two_instances(const Options& options) {
    auto first = start_shell(options, L"");
    auto second = start_shell(options, L"");
    if (!first || !second) {
        return 1;
    }
    const HWND first_window = wait_for_window(*first, 30000);
    const HWND second_window = wait_for_window(*second, 30000);
    check(first_window != nullptr && second_window != nullptr, "both processes show a window");
    if (first_window == nullptr || second_window == nullptr) {
        return 1;
    }
    check(first->id() != second->id() && first_window != second_window,
          "two processes with a window each");
    close_and_expect_clean_exit(*first, first_window, "first");
    Sleep(500);
    check(!second->wait_for_exit(0).has_value(), "the second keeps running");
    check(IsWindowVisible(second_window) != FALSE, "the second window is still shown");
    close_and_expect_clean_exit(*second, second_window, "second");
    return failed_checks() == 0 ? 0 : 1;
}

// The other ways a run ends: the system menu's Close (as Alt+F4 and the close button send it)
// and a WM_QUIT posted to the main thread; both end with exit code 0.
int other_ends(const Options& options) {
    {
        auto child = start_shell(options, L"");
        const HWND window = child ? wait_for_window(*child, 30000) : nullptr;
        check(window != nullptr, "system menu: a window appears");
        if (window == nullptr) {
            return 1;
        }
        Sleep(1000);  // past the web view's start
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        const auto code = child->wait_for_exit(20000);
        check(code == 0u, "system menu: Close ends the run with exit code 0");
        check(!IsWindow(window), "system menu: the window is gone");
    }
    // WM_QUIT while the runtime still starts is a start-up failure (101): the quit is posted
    // once the web view has navigated, which on a loaded machine can take well over a second.
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t log[MAX_PATH];
    GetTempFileNameW(folder, L"qql", 0, log);
    std::vector<std::wstring> changes{std::wstring(L"QUIVO_TEST_RUNTIME_LOG=") + log};
    if (options.runtime_folder) {
        changes.push_back(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=" + *options.runtime_folder);
    }
    auto child = Child::start(options.exe, changes, std::nullopt, L"");
    const HWND window = child ? wait_for_window(*child, 30000) : nullptr;
    check(window != nullptr, "quit message: a window appears");
    if (window == nullptr) {
        DeleteFileW(log);
        return 1;
    }
    const auto navigated = [&] {
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("ICoreWebView2.Navigate(")) {
                return true;
            }
        }
        return false;
    };
    for (int waited = 0; options.runtime_folder && !navigated() && waited < 30000; waited += 50) {
        Sleep(50);
    }
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    PostThreadMessageW(thread, WM_QUIT, 0, 0);
    const auto code = child->wait_for_exit(20000);
    check(code == 0u, "quit message: WM_QUIT ends the run with exit code 0 (got " +
                          (code ? std::to_string(*code) : "none") + ")");
    DeleteFileW(log);
    return failed_checks() == 0 ? 0 : 1;
}

// Run without a display (the script that starts the driver takes it away), the window cannot
// be created: a real start-up failure.
int startup_failure(const Options& options) {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t path[MAX_PATH];
    GetTempFileNameW(folder, L"qvo", 0, path);
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE file = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    {
        auto child = start_shell(options, L"", file);
        if (!child) {
            return 1;
        }
        const auto code = child->wait_for_exit(30000);
        check(code == 101u, "start-up failure ends with exit code 101 (got " +
                                (code ? std::to_string(*code) : "none") + ")");
        check(visible_top_level_windows(child->id()).empty(), "no window is shown");
    }
    CloseHandle(file);
    std::ifstream written(path);
    std::string report((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    std::printf("standard error: %s", report.c_str());
    check(report.find("Failed to setup app: failed to create window") != std::string::npos,
          "the report names the failure");
    check(report.find("thread 'main'") != std::string::npos &&
              report.find("application.cpp:") != std::string::npos,
          "the report names the thread and the source location");
    DeleteFileW(path);

    auto silent = start_shell(options, L"", HANDLE{nullptr});
    if (!silent) {
        return 1;
    }
    const auto code = silent->wait_for_exit(30000);
    check(code == 101u, "without standard error the failure still ends with 101");
    return failed_checks() == 0 ? 0 : 1;
}

struct StartupMeasurement {
    double milliseconds = 0;
    double peak_bytes = 0;
};

std::optional<StartupMeasurement> measure_once(const Options& options) {
    const auto started = std::chrono::steady_clock::now();
    auto child = start_shell(options, L"");
    if (!child) {
        return std::nullopt;
    }
    const HWND window = wait_for_window(*child, 30000);
    if (window == nullptr) {
        return std::nullopt;
    }
    const auto shown = std::chrono::steady_clock::now();
    Sleep(300);  // let start-up work that follows the first show finish
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(child->process(), &counters, sizeof counters);
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (child->wait_for_exit(20000) != 0u) {
        return std::nullopt;
    }
    return StartupMeasurement{std::chrono::duration<double, std::milli>(shown - started).count(),
                              static_cast<double>(counters.PeakWorkingSetSize)};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int measure(const Options& shell, const std::wstring& plain_exe, int runs) {
    Options plain = shell;
    plain.exe = plain_exe;
    std::vector<double> shell_times, plain_times, shell_peaks, plain_peaks;
    for (int run = 0; run < runs; ++run) {
        const auto a = measure_once(shell);
        const auto b = measure_once(plain);
        if (!a || !b) {
            std::printf("run %d failed\n", run + 1);
            return 1;
        }
        std::printf("run %d: quivo.exe %.1f ms %.0f KiB, plain window %.1f ms %.0f KiB\n", run + 1,
                    a->milliseconds, a->peak_bytes / 1024, b->milliseconds, b->peak_bytes / 1024);
        shell_times.push_back(a->milliseconds);
        plain_times.push_back(b->milliseconds);
        shell_peaks.push_back(a->peak_bytes);
        plain_peaks.push_back(b->peak_bytes);
    }
    const double time_ratio = median(shell_times) / median(plain_times);
    const double memory_ratio = median(shell_peaks) / median(plain_peaks);
    std::printf("median time to a visible window: quivo.exe %.1f ms, plain window %.1f ms\n",
                median(shell_times), median(plain_times));
    std::printf("median peak working set: quivo.exe %.0f KiB, plain window %.0f KiB\n",
                median(shell_peaks) / 1024, median(plain_peaks) / 1024);
    std::printf("time ratio %.3f (goal <= 1.15)\n", time_ratio);
    std::printf("memory ratio %.3f (goal <= 1.25)\n", memory_ratio);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc < 3) {
        std::printf("usage: shell_driver <scenario> <quivo.exe> ...\n");
        return 2;
    }
    const std::wstring scenario = argv[1];
    Options options;
    options.exe = windows_path(argv[2]);
    std::vector<std::wstring> rest;
    for (int i = 3; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"--runtime-folder" && i + 1 < argc) {
            options.runtime_folder = windows_path(argv[++i]);
        } else if (argument == L"--hold" && i + 1 < argc) {
            options.hold_ms = static_cast<DWORD>(_wtoi(argv[++i]));
        } else {
            rest.push_back(argument);
        }
    }
    if (scenario == L"layout" && rest.size() == 1) {
        return layout(options, _wtof(rest[0].c_str()));
    }
    if (scenario == L"arguments") {
        return arguments(options);
    }
    if (scenario == L"two-instances") {
        return two_instances(options);
    }
    if (scenario == L"other-ends") {
        return other_ends(options);
    }
    if (scenario == L"startup-failure") {
        return startup_failure(options);
    }
    if (scenario == L"measure" && rest.size() == 2) {
        return measure(options, windows_path(rest[0]), _wtoi(rest[1].c_str()));
    }
    std::printf("unknown scenario or arguments\n");
    return 2;
}
