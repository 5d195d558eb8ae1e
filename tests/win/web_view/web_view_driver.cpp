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
//   web_view_driver process-failures, recreation-retry, failed-recreation <quivo.exe> <runtime>
//       reloads and recreation after failed processes; a web view that cannot come back
//   web_view_driver closing <quivo.exe> <runtime>       a listening page vetoes and finishes a
//       close; a gone or hung page keeps nothing open
//   web_view_driver session-end <quivo.exe> <runtime>   the session's end: app listeners, and no
//       recovery until the system has decided
//   web_view_driver drops <quivo.exe> <runtime>         files dropped where the shell's targets
//       are not
//   web_view_driver menus <quivo.exe> <runtime>         menu items, accelerators and Alt keys
//   web_view_driver measure <quivo.exe> <runtime> <plain.exe> <runs>
//       time from process start to the environment request reaching the runtime, against the
//       time a minimal Win32 program takes to show its window
//
// <runtime> is a runtime folder holding the stand-in runtime, passed to the child as
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER.
#include <windows.h>

#include <string>

#include "driver_support.h"
#include "web_view_scenarios.h"

using namespace quivo::driver;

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
    if (scenario == L"recreation-retry") {
        return recreation_retry(exe, runtime);
    }
    if (scenario == L"failed-recreation") {
        return failed_recreation(exe, runtime);
    }
    if (scenario == L"older-runtime") {
        return older_runtime(exe, runtime);
    }
    if (scenario == L"drops") {
        return drops(exe, runtime);
    }
    if (scenario == L"menus") {
        return menus(exe, runtime);
    }
    if (scenario == L"theme-change") {
        return theme_change(exe, runtime);
    }
    if (scenario == L"closing") {
        return closing(exe, runtime);
    }
    if (scenario == L"session-end") {
        return session_end(exe, runtime);
    }
    if (scenario == L"measure" && argc == 6) {
        return measure(exe, runtime, windows_path(argv[4]), _wtoi(argv[5]));
    }
    std::printf("unknown scenario\n");
    return 2;
}
