// Figures of quivo.exe against the minimal web view hosts, all on the stand-in runtime and run
// alternately in one run of this program (the order turns from run to run): executable size,
// time to the environment request, time to a visible window, peak working set, and context
// switches and CPU time over an idle period after the page has loaded; then the modules each
// program has loaded at idle. Figures only: nothing here passes or fails on a number.
//
//   startup_bench <runtime folder> <runs> <idle seconds> <quivo.exe> <fair floor host> <bare host>
//   startup_bench check <runtime folder> <fair floor host> <bare host>
//       what the minimal hosts do (a test: no figures, no times)
//
// Context switches and CPU time come from Linux's /proc (through Wine's Z: drive): a Wine
// process is a Linux process, found by its name and by QUIVO_BENCH_SESSION, a value the script
// puts in the Linux environment. Under Windows, where there is no /proc, those two figures are
// left out.
#include <windows.h>

#include <psapi.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver_support.h"
#include "runtime_test_support.h"

namespace {

using namespace quivo::driver;

std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::filesystem::path temporary_path() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    wchar_t path[MAX_PATH];
    GetTempFileNameW(folder, L"qsb", 0, path);
    return path;
}

LONGLONG counter_now() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return now.QuadPart;
}

double counter_milliseconds(LONGLONG ticks) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(frequency.QuadPart);
}

// ---- The Linux side of a Wine process

// The Linux process of the running program `exe`, or nothing outside Wine. Wine starts a
// program's Linux process with the Linux environment of the process that started it, not with
// the Windows environment block, and names it after the executable (cut to 15 bytes). So the
// process wanted is the newest one of that name whose environment holds `session`, a
// NAME=value entry this driver inherited from the script that started it and that no other
// program on the machine has; the programs measured run one at a time.
std::optional<std::wstring> linux_process_of(const std::wstring& exe, const std::string& session) {
    const std::string name = to_utf8(std::filesystem::path(exe).filename().wstring()).substr(0, 15);
    std::optional<std::wstring> found;
    long long newest = -1;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(L"Z:\\proc", error)) {
        const std::wstring number = entry.path().filename().wstring();
        if (number.empty() || !std::all_of(number.begin(), number.end(), ::iswdigit)) {
            continue;
        }
        std::string comm = read_file(entry.path() / L"comm");
        if (comm.ends_with('\n')) {
            comm.pop_back();
        }
        if (comm != name) {
            continue;
        }
        // Entries are separated by NUL bytes.
        const std::string environment = '\0' + read_file(entry.path() / L"environ");
        if (!session.empty() && environment.find('\0' + session + '\0') == std::string::npos &&
            !environment.ends_with('\0' + session)) {
            continue;
        }
        // The start time, 22nd field of stat, counted after the name in parentheses.
        const std::string stat = read_file(entry.path() / L"stat");
        const auto after_name = stat.rfind(')');
        if (after_name == std::string::npos) {
            continue;
        }
        std::istringstream fields(stat.substr(after_name + 2));
        std::string field;
        for (int i = 3; i <= 22 && fields >> field; ++i) {
        }
        const long long started = std::atoll(field.c_str());
        if (started > newest) {
            newest = started;
            found = entry.path().wstring();
        }
    }
    return found;
}

struct LinuxCounters {
    long long context_switches = 0;  // voluntary and involuntary, over the live threads
    double cpu_milliseconds = 0;     // user and system, over the whole process
    double run_milliseconds = 0;     // time on a processor (schedstat), over the live threads
    int threads = 0;
};

long long status_value(const std::string& status, const std::string& name) {
    const auto at = status.find(name + ":");
    return at == std::string::npos ? 0 : std::atoll(status.c_str() + at + name.size() + 1);
}

std::optional<LinuxCounters> linux_counters(const std::wstring& process) {
    LinuxCounters counters;
    std::error_code error;
    bool any = false;
    for (const auto& task : std::filesystem::directory_iterator(process + L"\\task", error)) {
        const std::string status = read_file(task.path() / L"status");
        counters.context_switches += status_value(status, "voluntary_ctxt_switches") +
                                     status_value(status, "nonvoluntary_ctxt_switches");
        // utime and stime count whole ticks of 10 ms; schedstat's first field is exact.
        const std::string schedule = read_file(task.path() / L"schedstat");
        counters.run_milliseconds += static_cast<double>(std::atoll(schedule.c_str())) / 1e6;
        counters.threads += status.empty() ? 0 : 1;
        any = any || !status.empty();
    }
    // utime and stime are the 14th and 15th fields, after the name in parentheses, in clock
    // ticks of 1/100 s (USER_HZ on Linux).
    const std::string stat = read_file(process + L"\\stat");
    const auto after_name = stat.rfind(')');
    if (!any || after_name == std::string::npos) {
        return std::nullopt;
    }
    std::istringstream fields(stat.substr(after_name + 2));
    std::vector<std::string> values;
    for (std::string value; fields >> value;) {
        values.push_back(value);
    }
    if (values.size() < 13) {
        return std::nullopt;
    }
    counters.cpu_milliseconds =
        10.0 * static_cast<double>(std::atoll(values[11].c_str()) + std::atoll(values[12].c_str()));
    return counters;
}

// ---- One program

struct Program {
    std::string name;
    std::wstring exe;
};

struct Figures {
    double environment_ms = 0;
    double window_ms = 0;
    double peak_kib = 0;
    std::optional<double> context_switches;
    std::optional<double> cpu_ms;
    std::optional<double> run_ms;
    std::optional<double> threads;
    std::set<std::string> modules;
};

std::set<std::string> loaded_modules(HANDLE process) {
    std::set<std::string> names;
    std::vector<HMODULE> modules(1024);
    DWORD needed = 0;
    if (!EnumProcessModulesEx(process, modules.data(),
                              static_cast<DWORD>(modules.size() * sizeof(HMODULE)), &needed,
                              LIST_MODULES_ALL)) {
        return names;
    }
    modules.resize(std::min<std::size_t>(modules.size(), needed / sizeof(HMODULE)));
    // The first is the executable itself.
    for (HMODULE module : std::vector<HMODULE>(modules.begin() + 1, modules.end())) {
        wchar_t name[MAX_PATH] = {};
        if (GetModuleBaseNameW(process, module, name, MAX_PATH) > 0) {
            std::wstring lower = name;
            std::transform(lower.begin(), lower.end(), lower.begin(), ::towlower);
            names.insert(to_utf8(lower));
        }
    }
    return names;
}

std::optional<Figures> measure_once(const Program& program, const std::wstring& runtime,
                                    DWORD idle_seconds, const std::string& session) {
    const std::filesystem::path log = temporary_path();
    Figures figures;
    const LONGLONG started = counter_now();
    auto child = Child::start(program.exe, {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=" + runtime,
                                            L"QUIVO_TEST_RUNTIME_LOG=" + log.wstring()});
    if (!child) {
        return std::nullopt;
    }
    // The first visible window, looked for every millisecond as the shell driver does.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    HWND window = nullptr;
    while (window == nullptr && std::chrono::steady_clock::now() < deadline && child->running()) {
        const auto windows = top_level_windows(child->id(), true);
        if (!windows.empty()) {
            window = windows.front();
            figures.window_ms = counter_milliseconds(counter_now() - started);
        } else {
            Sleep(1);
        }
    }
    // The page has loaded once the runtime has created its document.
    std::string text;
    while (std::chrono::steady_clock::now() < deadline &&
           (text = read_file(log)).find("\nevent document-created") == std::string::npos) {
        Sleep(20);
    }
    const std::string stamp = "event environment-requested counter=";
    const auto stamped = text.find(stamp);
    if (window == nullptr || stamped == std::string::npos ||
        text.find("\nevent document-created") == std::string::npos) {
        std::printf("%s: no window or no loaded page within 30 s\n", program.name.c_str());
        DeleteFileW(log.c_str());
        return std::nullopt;
    }
    figures.environment_ms =
        counter_milliseconds(std::atoll(text.c_str() + stamped + stamp.size()) - started);

    Sleep(1000);  // what follows the first page load settles
    const auto linux_process = linux_process_of(program.exe, session);
    const auto before = linux_process ? linux_counters(*linux_process) : std::nullopt;
    Sleep(idle_seconds * 1000);
    const auto after = linux_process ? linux_counters(*linux_process) : std::nullopt;
    if (before && after) {
        figures.context_switches =
            static_cast<double>(after->context_switches - before->context_switches);
        figures.cpu_ms = after->cpu_milliseconds - before->cpu_milliseconds;
        figures.run_ms = after->run_milliseconds - before->run_milliseconds;
        figures.threads = after->threads;
    }
    figures.modules = loaded_modules(child->process());
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(child->process(), &memory, sizeof memory);
    figures.peak_kib = static_cast<double>(memory.PeakWorkingSetSize) / 1024;

    PostMessageW(window, WM_CLOSE, 0, 0);
    const auto code = child->wait_for_exit(20000);
    DeleteFileW(log.c_str());
    if (code != 0u) {
        std::printf("%s: did not end with 0 after WM_CLOSE\n", program.name.c_str());
        return std::nullopt;
    }
    return figures;
}

// ---- Figures

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string ratio(double value, double baseline) {
    char text[32];
    if (baseline <= 0) {
        return "-";
    }
    std::snprintf(text, sizeof text, "%.2f", value / baseline);
    return text;
}

void print_row(const char* label, const std::vector<double>& values) {
    std::printf("%-34s %12.1f %12.1f %12.1f %12s %12s\n", label, values[0], values[1], values[2],
                ratio(values[0], values[1]).c_str(), ratio(values[0], values[2]).c_str());
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return text.empty() ? "(none)" : text;
}

std::vector<std::string> difference(const std::set<std::string>& a,
                                    const std::set<std::string>& b) {
    std::vector<std::string> only;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    return only;
}

double file_kib(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return static_cast<double>((static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) |
                               data.nFileSizeLow) /
           1024;
}

int compare(const std::wstring& runtime, int runs, DWORD idle_seconds,
            const std::vector<Program>& programs) {
    std::string session;
    wchar_t value[256] = {};
    if (GetEnvironmentVariableW(L"QUIVO_BENCH_SESSION", value, 256) > 0) {
        session = "QUIVO_BENCH_SESSION=" + to_utf8(value);
    }
    const std::size_t count = programs.size();
    std::vector<std::vector<Figures>> figures(count);
    for (int run = 1; run <= runs; ++run) {
        for (std::size_t step = 0; step < count; ++step) {
            const std::size_t which = (step + static_cast<std::size_t>(run - 1)) % count;
            const auto measured = measure_once(programs[which], runtime, idle_seconds, session);
            if (!measured) {
                std::printf("run %d of %s failed\n", run, programs[which].name.c_str());
                return 1;
            }
            std::printf(
                "run %d %-24s environment request %6.1f ms, window %6.1f ms, peak %6.0f "
                "KiB; idle %lu s: %.0f context switches, CPU %.0f ms (run %.1f ms), "
                "%.0f threads\n",
                run, programs[which].name.c_str(), measured->environment_ms, measured->window_ms,
                measured->peak_kib, idle_seconds, measured->context_switches.value_or(-1),
                measured->cpu_ms.value_or(-1), measured->run_ms.value_or(-1),
                measured->threads.value_or(-1));
            std::fflush(stdout);
            figures[which].push_back(*measured);
        }
    }

    const auto medians = [&](auto field) {
        std::vector<double> values;
        for (const auto& program : figures) {
            std::vector<double> each;
            for (const auto& one : program) {
                each.push_back(field(one));
            }
            values.push_back(median(each));
        }
        return values;
    };
    std::printf(
        "\nmedians of %d runs, quivo.exe against the fair floor (the minimal host taking each "
        "start-up step once) and the bare host\n",
        runs);
    std::printf("%-34s %12s %12s %12s %12s %12s\n", "", "quivo.exe", "fair floor", "bare host",
                "ratio floor", "ratio bare");
    std::vector<double> sizes;
    for (const auto& program : programs) {
        sizes.push_back(file_kib(program.exe));
    }
    print_row("executable size (KiB)", sizes);
    print_row("time to environment request (ms)",
              medians([](const Figures& f) { return f.environment_ms; }));
    print_row("time to a visible window (ms)",
              medians([](const Figures& f) { return f.window_ms; }));
    print_row("peak working set (KiB)", medians([](const Figures& f) { return f.peak_kib; }));
    std::printf("(goals against the fair floor: time and peak working set <= 1.05)\n");
    const bool from_linux = std::all_of(figures.begin(), figures.end(), [](const auto& program) {
        return std::all_of(program.begin(), program.end(),
                           [](const Figures& f) { return f.context_switches.has_value(); });
    });
    const std::string idle = "over " + std::to_string(idle_seconds) + " s idle";
    if (from_linux) {
        print_row(("context switches " + idle).c_str(),
                  medians([](const Figures& f) { return *f.context_switches; }));
        print_row(("CPU time " + idle + " (ms)").c_str(),
                  medians([](const Figures& f) { return *f.cpu_ms; }));
        print_row(("  the same from schedstat (ms)"),
                  medians([](const Figures& f) { return *f.run_ms; }));
        print_row("threads at idle", medians([](const Figures& f) { return *f.threads; }));
        std::printf("(ratio \"-\": the baseline is 0)\n");
    } else {
        std::printf("context switches and CPU time: no Linux process found (not under Wine?)\n");
    }

    // The modules of the last run of each program, at idle.
    std::printf("\nmodules loaded at idle\n");
    for (std::size_t i = 0; i < count; ++i) {
        const auto& modules = figures[i].back().modules;
        std::printf("%s (%zu): %s\n", programs[i].name.c_str(), modules.size(),
                    joined({modules.begin(), modules.end()}).c_str());
    }
    for (std::size_t i = 1; i < count; ++i) {
        std::printf(
            "%s loads, %s does not: %s\n", programs[0].name.c_str(), programs[i].name.c_str(),
            joined(difference(figures[0].back().modules, figures[i].back().modules)).c_str());
        std::printf(
            "%s loads, %s does not: %s\n", programs[i].name.c_str(), programs[0].name.c_str(),
            joined(difference(figures[i].back().modules, figures[0].back().modules)).c_str());
    }
    std::printf("the fair floor loads, the bare host does not: %s\n",
                joined(difference(figures[1].back().modules, figures[2].back().modules)).c_str());
    return 0;
}

// The measuring stick does what it is for and nothing more. Bare: one environment with the
// loader's defaults, one controller over the client area, one navigation, closed with the window.
// With steps: the same with each step of the shell's start-up order once (a profile folder and
// options, the controller in a host window, the settings, one script, one filter, one handler of
// each event the shell listens to, the local page answered); the steps' modules are loaded by
// that form only.
std::vector<std::string> expected_calls(bool with_steps, const RECT& client) {
    const std::string bounds = "ICoreWebView2Controller.put_Bounds({0,0," +
                               std::to_string(client.right) + "," + std::to_string(client.bottom) +
                               "})";
    if (!with_steps) {
        return {"entry.CreateWebViewEnvironmentWithOptionsInternal(1, 1, null, null, object)",
                "ICoreWebView2Environment.CreateCoreWebView2Controller(window, object)",
                bounds,
                "ICoreWebView2Controller.get_CoreWebView2()",
                "ICoreWebView2.Navigate(\"about:blank\")",
                "ICoreWebView2Controller.Close()"};
    }
    PWSTR local = nullptr;
    std::wstring profile;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local))) {
        profile = std::wstring(local) + L"\\QuivoMinimalHost";
    }
    CoTaskMemFree(local);
    std::vector<std::string> calls = {
        "entry.CreateWebViewEnvironmentWithOptionsInternal(1, 1, " + quivo::test::quoted(profile) +
            ", object, object)",
        "ICoreWebView2Environment.CreateCoreWebView2Controller(window, object)",
        bounds,
        "ICoreWebView2Controller.get_CoreWebView2()",
        "ICoreWebView2.get_Settings()",
        "ICoreWebView2Settings.put_IsStatusBarEnabled(0)",
        "ICoreWebView2Settings.put_AreDefaultContextMenusEnabled(1)",
        "ICoreWebView2Settings.put_IsZoomControlEnabled(0)",
        "ICoreWebView2Settings.put_AreDevToolsEnabled(0)",
        "ICoreWebView2Settings.put_IsScriptEnabled(1)",
        "ICoreWebView2.AddScriptToExecuteOnDocumentCreated(\"Object.defineProperty(window, "
        "'__MINIMAL_HOST__', { value: true });\", object)",
        "ICoreWebView2.AddWebResourceRequestedFilter(\"http://quivo-shell.*\", 0)"};
    for (const char* event :
         {"WebResourceRequested", "NavigationStarting", "NewWindowRequested", "WebMessageReceived",
          "ContentLoading", "NavigationCompleted", "ProcessFailed", "WindowCloseRequested"}) {
        calls.push_back(std::string("ICoreWebView2.add_") + event + "(object)");
    }
    for (const char* call :
         {"ICoreWebView2Controller.add_AcceleratorKeyPressed(object)",
          "ICoreWebView2Environment5.add_BrowserProcessExited(object)",
          "ICoreWebView2.Navigate(\"http://quivo-shell.localhost/\")",
          "ICoreWebView2Environment.CreateWebResourceResponse(object, 200, \"OK\", \"content-type: "
          "text/html\", out)",
          "ICoreWebView2WebResourceRequestedEventArgs.put_Response(object)",
          "ICoreWebView2Controller.Close()"}) {
        calls.push_back(call);
    }
    return calls;
}

void check_host(const std::wstring& runtime, const std::wstring& exe, bool with_steps) {
    const std::string form = with_steps ? "with steps" : "bare";
    const std::filesystem::path log = temporary_path();
    auto child = Child::start(exe, {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=" + runtime,
                                    L"QUIVO_TEST_RUNTIME_LOG=" + log.wstring()});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    HWND window = nullptr;
    while (child && window == nullptr && std::chrono::steady_clock::now() < deadline) {
        const auto windows = top_level_windows(child->id(), true);
        window = windows.empty() ? nullptr : windows.front();
        Sleep(20);
    }
    while (std::chrono::steady_clock::now() < deadline &&
           read_file(log).find("\nevent document-created") == std::string::npos) {
        Sleep(20);
    }
    check(window != nullptr && read_file(log).find("\nevent document-created") != std::string::npos,
          form + ": a window appears and the page loads");
    if (window == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(window, &client);
    const auto modules = loaded_modules(child->process());
    check(modules.contains("comctl32.dll") == with_steps &&
              modules.contains("explorerframe.dll") == with_steps,
          form + ": the common controls' and the taskbar's modules are " +
              (with_steps ? "" : "not ") + "loaded (comctl32.dll, explorerframe.dll)");
    PostMessageW(window, WM_CLOSE, 0, 0);
    check(child->wait_for_exit(20000) == 0u, form + ": WM_CLOSE ends it with 0");

    std::vector<std::string> calls;
    std::istringstream lines(read_file(log));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("entry.") || line.starts_with("ICoreWebView2")) {
            calls.push_back(line);
        }
    }
    std::string seen;
    for (const auto& call : calls) {
        seen += "\n    " + call;
    }
    check(calls == expected_calls(with_steps, client),
          form + ": the runtime sees exactly the environment, the controller over the client " +
              "area, " + (with_steps ? "each step once, " : "") +
              "one navigation and the close:" + seen);
    DeleteFileW(log.c_str());
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc == 5 && std::wstring(argv[1]) == L"check") {
        check_host(windows_path(argv[2]), windows_path(argv[3]), true);
        check_host(windows_path(argv[2]), windows_path(argv[4]), false);
        return failed_checks() == 0 ? 0 : 1;
    }
    if (argc != 7) {
        std::printf(
            "usage: startup_bench <runtime folder> <runs> <idle seconds> <quivo.exe> "
            "<fair floor host> <bare host>\n");
        return 2;
    }
    const int runs = _wtoi(argv[2]);
    const int idle_seconds = _wtoi(argv[3]);
    if (runs < 1 || idle_seconds < 0) {
        std::printf("runs must be at least 1 and the idle time not negative\n");
        return 2;
    }
    return compare(windows_path(argv[1]), runs, static_cast<DWORD>(idle_seconds),
                   {{"quivo.exe", windows_path(argv[4])},
                    {"fair floor host", windows_path(argv[5])},
                    {"minimal host, bare", windows_path(argv[6])}});
}
