// What the programs that drive quivo.exe from inside Wine share: printed checks, child
// processes with a changed environment, and finding a process's windows.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "win/base/wide_text.h"

namespace quivo::driver {

// Prints `what` as held or failed; failures are counted for the driver's exit code.
void check(bool holds, const std::string& what);
// How many checks have failed so far.
int failed_checks();

// A system text for printing: its UTF-8 form, or a marker where it is no text.
inline std::string to_utf8(std::wstring_view text) {
    auto converted = win::to_utf8(text);
    return converted ? std::move(converted).value() : std::string("<not text>");
}

// Wine takes a Unix path through its Z: drive.
std::wstring windows_path(std::wstring path);

// A child process started by a driver; killed if a scenario leaves it running.
class Child {
  public:
    Child() = default;
    Child(Child&& other) noexcept;
    Child& operator=(Child&& other) noexcept;
    ~Child();

    // Starts `exe` with `arguments` and the driver's environment changed by NAME=value entries
    // (NAME= removes). With `standard_error` the child gets only that stream; a null one leaves
    // it without any.
    static std::optional<Child> start(const std::wstring& exe,
                                      const std::vector<std::wstring>& changes = {},
                                      std::optional<HANDLE> standard_error = std::nullopt,
                                      const std::wstring& arguments = L"");

    DWORD id() const { return info_.dwProcessId; }
    DWORD thread_id() const { return info_.dwThreadId; }
    HANDLE process() const { return info_.hProcess; }
    bool running() const { return WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT; }

    // The exit code once the process has ended within the time, or nothing.
    std::optional<DWORD> wait_for_exit(DWORD milliseconds) const;

  private:
    PROCESS_INFORMATION info_{};
};

// The process's top-level windows, all of them or only the visible ones.
std::vector<HWND> top_level_windows(DWORD process_id, bool visible_only);

std::wstring window_text(HWND window);

}  // namespace quivo::driver
