// Drives quivo.exe's web view from inside Wine: starts the shell as a child process, with or
// without the stand-in runtime, reads the runtime's call log and the shell's windows, and acts as
// the user and the system would (resizing, minimising, moving, focusing, page events). Each
// scenario prints what it checked and returns 0 only when every check held.
//
//   web_view_driver <scenario> <quivo.exe> <words>...
//
// The scenarios are one table below (name, its words, what it checks, what runs it); an unknown
// scenario, a missing one or the wrong number of words prints the table and fails.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "driver_support.h"
#include "web_view_scenarios.h"

using namespace quivo::driver;

namespace {

// The words after quivo.exe's path, as the command line gave them.
using Words = std::vector<std::wstring>;

struct Scenario {
    std::wstring_view name;
    // The words after quivo.exe's path, as the usage shows them; one blank-separated word each.
    std::string_view words;
    std::string_view checks;
    int (*run)(const std::wstring& exe, const Words& words);
};

// <runtime> is a runtime folder holding the stand-in runtime, passed to the child as
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER.
template <int (*scenario)(const std::wstring&, const std::wstring&)>
int on_stand_in(const std::wstring& exe, const Words& words) {
    return scenario(exe, windows_path(words[0]));
}

int missing_runtime(const std::wstring& exe, const Words& words) {
    if (words[0] != L"all") {
        return no_runtime(exe, words[0]);
    }
    const int ok = no_runtime(exe, L"ok");
    const int closed = no_runtime(exe, L"close");
    const int window_first = no_runtime(exe, L"window-first");
    return ok == 0 && closed == 0 && window_first == 0 ? 0 : 1;
}

constexpr Scenario kScenarios[] = {
    {L"no-runtime", "ok|close|window-first|all",
     "the missing-runtime dialog and exit code 101 (window-first: the main window is closed "
     "behind it)",
     &missing_runtime},
    {L"start-up", "<runtime>", "creation order, values, the web view following its window",
     &on_stand_in<start_up>},
    {L"failures", "<runtime>", "each required call failing ends start-up",
     &on_stand_in<failing_calls>},
    {L"older-runtime", "<runtime>", "optional interfaces missing", &on_stand_in<older_runtime>},
    {L"theme-change", "<runtime>", "the page's colour scheme follows the system",
     &on_stand_in<theme_change>},
    {L"process-failures", "<runtime>",
     "reloads and recreation after failed processes; a busy page left alone",
     &on_stand_in<process_failures>},
    {L"recreation-retry", "<runtime>",
     "a recreation refused while the old browser holds the profile folder, and its one retry",
     &on_stand_in<recreation_retry>},
    {L"failed-recreation", "<runtime>", "a web view that cannot come back",
     &on_stand_in<failed_recreation>},
    {L"closing", "<runtime>",
     "a listening page vetoes and finishes a close; a gone or hung page keeps nothing open",
     &on_stand_in<closing>},
    {L"session-end", "<runtime>",
     "the session's end: app listeners, and no recovery until the system has decided",
     &on_stand_in<session_end>},
    {L"drops", "<runtime>", "files dropped where the shell's targets are not", &on_stand_in<drops>},
    {L"menus", "<runtime>", "menu items, accelerators and Alt keys", &on_stand_in<menus>},
    {L"measure", "<runtime> <plain.exe> <runs>",
     "time from process start to the environment request reaching the runtime, against the time "
     "a minimal Win32 program takes to show its window",
     [](const std::wstring& exe, const Words& words) {
         return measure(exe, windows_path(words[0]), windows_path(words[1]),
                        _wtoi(words[2].c_str()));
     }},
};

std::size_t count_words(std::string_view words) {
    std::size_t count = 1;
    for (const char character : words) {
        count += character == ' ' ? 1 : 0;
    }
    return count;
}

int usage() {
    std::printf(
        "usage: web_view_driver <scenario> <quivo.exe> <words>...\n"
        "<runtime> is a runtime folder holding the stand-in runtime.\n");
    for (const Scenario& scenario : kScenarios) {
        std::printf("  %ls %.*s\n      %.*s\n", std::wstring(scenario.name).c_str(),
                    static_cast<int>(scenario.words.size()), scenario.words.data(),
                    static_cast<int>(scenario.checks.size()), scenario.checks.data());
    }
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    if (argc < 3) {
        return usage();
    }
    const std::wstring_view name = argv[1];
    const Words words(argv + 3, argv + argc);
    for (const Scenario& scenario : kScenarios) {
        if (scenario.name == name && words.size() == count_words(scenario.words)) {
            return scenario.run(windows_path(argv[2]), words);
        }
    }
    std::printf("unknown scenario, or not its words: %ls\n", argv[1]);
    return usage();
}
