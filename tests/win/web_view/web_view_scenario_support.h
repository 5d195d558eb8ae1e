// What the web view driver's scenarios share: the child's windows, the stand-in runtime's call
// log and the page events it plays, and the checks of call sequences.
#pragma once

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driver_support.h"

namespace quivo::driver {

class RuntimeLog;

// The local origin, "http://<content scheme>.localhost", where the first page comes from.
extern const std::string kLocalOrigin;
// A string as the stand-in runtime writes it into its log.
std::string quoted(const std::string& text);
std::filesystem::path temporary_path(const wchar_t* prefix);
std::string read_file(const std::filesystem::path& path);
std::vector<std::string> read_lines(const std::filesystem::path& path);
// The system's text for an HRESULT, as the shell reports it.
std::string system_text(HRESULT code);
std::wstring profile_folder();
// The locale name of the user's display language, as the shell hands it to the runtime.
std::string user_language();
std::string exit_text(const std::optional<DWORD>& code);
std::wstring class_name(HWND window);
// Polls `found` every 20 ms until it yields a window or the time is up.
HWND wait_for(const std::function<HWND()>& found, DWORD milliseconds);
bool wait_until(const std::function<bool()>& done, DWORD milliseconds);
HWND main_window_of(const Child& child);
HWND host_window_of(HWND main_window);
// Plays one page event in the stand-in runtime of process `process_id`.
bool play(DWORD process_id, const std::string& line);
std::string bounds_line(const RECT& client);
std::wstring runtime_variable(const std::wstring& folder);
// The theme the shell's window follows: the current user's app theme, light unless it says 0.
int expected_colour_scheme();
// Lines of the log that start with one of `prefixes`, in log order.
std::vector<std::string> lines_starting(const std::vector<std::string>& lines,
                                        const std::vector<std::string>& prefixes);
void check_sequence(const std::vector<std::string>& got, const std::vector<std::string>& expected,
                    const std::string& what);
// Starts quivo.exe into `child` on the stand-in runtime in `runtime`, logging into `log`, with
// the driver's environment also changed by `more`; waits for the main window and the first
// navigation. The main window, or null once a check has said what did not happen.
HWND start_shell(std::optional<Child>& child, const std::wstring& exe, const std::wstring& runtime,
                 const RuntimeLog& log, std::vector<std::wstring> more = {},
                 std::optional<HANDLE> standard_error = std::nullopt);
// start_shell on the stand-in runtime's defaults, then the check that the first page was
// answered.
HWND start_on_first_page(std::optional<Child>& child, const std::wstring& exe,
                         const std::wstring& runtime, const RuntimeLog& log);
// The run's bridge key, from the scripts the shell gave every document (as the log quotes
// them); empty when none was given.
std::string bridge_key(const RuntimeLog& log);
void close_and_expect_clean_exit(const Child& child, HWND window);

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

}  // namespace quivo::driver
