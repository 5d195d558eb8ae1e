/*
 * Starts child processes with an adjusted environment, waits for or ends them, finds their
 * windows, and tallies printed checks. Child::start builds a command line and an environment
 * block, and the Child it returns owns the process and thread handles until its destructor closes
 * them. The tally is one plain counter that check raises and failed_checks reads.
 */
#include "driver_support.h"

#include <cstdio>
#include <cwchar>
#include <utility>

namespace quivo::driver {
namespace {

int failures = 0;

// The driver's own environment with NAME=value entries replaced or added (NAME= removes).
std::wstring environment_block(const std::vector<std::wstring>& changes) {
    std::vector<std::wstring> entries;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; *entry != L'\0'; entry += wcslen(entry) + 1) {
        entries.emplace_back(entry);
    }
    FreeEnvironmentStringsW(current);
    for (const auto& change : changes) {
        // The name keeps its '=', so "PATH=x" drops an old "PATH=" entry in any letter case but
        // not "PATHEXT=". Each change needs an '=': without one the name is empty and matches
        // every entry.
        const auto name = change.substr(0, change.find(L'=') + 1);
        std::erase_if(entries, [&](const std::wstring& e) {
            return _wcsnicmp(e.c_str(), name.c_str(), name.size()) == 0;
        });
        if (change.size() > name.size()) {
            entries.push_back(change);
        }
    }
    std::wstring block;
    for (const auto& entry : entries) {
        block += entry;
        block += L'\0';
    }
    // An environment block ends with an empty string, hence one more null after the last entry's
    // own.
    block += L'\0';
    return block;
}

}  // namespace

void check(bool holds, const std::string& what) {
    std::printf("%s: %s\n", holds ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!holds) {
        ++failures;
    }
}

int failed_checks() {
    return failures;
}

std::wstring windows_path(std::wstring path) {
    return path.starts_with(L"/") ? L"Z:" + path : path;
}

// The source is left with null handles, so its destructor closes nothing.
Child::Child(Child&& other) noexcept : info_(std::exchange(other.info_, {})) {}

// The process held before moves into `other` and ends when that object is destroyed, not at the
// assignment.
Child& Child::operator=(Child&& other) noexcept {
    std::swap(info_, other.info_);
    return *this;
}

Child::~Child() {
    if (info_.hProcess != nullptr) {
        // A wait of 0 only asks whether the process still runs. Termination is asynchronous, so
        // the second wait gives it up to five seconds to be gone.
        if (WaitForSingleObject(info_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(info_.hProcess, 99);
            WaitForSingleObject(info_.hProcess, 5000);
        }
        CloseHandle(info_.hProcess);
        CloseHandle(info_.hThread);
    }
}

std::optional<Child> Child::start(const std::wstring& exe, const std::vector<std::wstring>& changes,
                                  std::optional<HANDLE> standard_error,
                                  const std::wstring& arguments) {
    std::wstring command = L"\"" + exe + L"\"";
    if (!arguments.empty()) {
        command += L" " + arguments;
    }
    std::wstring block = environment_block(changes);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    BOOL inherit = FALSE;
    // Without a value the child keeps the default streams. With one, input and output stay null,
    // and handles are inherited only if the error handle is not null; that handle must itself be
    // inheritable.
    if (standard_error) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdError = *standard_error;
        inherit = *standard_error != nullptr;
    }
    Child child;
    // CreateProcessW may write into the command line, so it gets the string's own buffer. The
    // quotes keep a program path with spaces in one piece.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, inherit,
                        CREATE_UNICODE_ENVIRONMENT, block.data(), nullptr, &startup,
                        &child.info_)) {
        std::printf("cannot start %s: error %lu\n", to_utf8(exe).c_str(), GetLastError());
        return std::nullopt;
    }
    return child;
}

std::optional<DWORD> Child::wait_for_exit(DWORD milliseconds) const {
    if (WaitForSingleObject(info_.hProcess, milliseconds) != WAIT_OBJECT_0) {
        return std::nullopt;
    }
    DWORD code = 0;
    GetExitCodeProcess(info_.hProcess, &code);
    return code;
}

std::vector<HWND> top_level_windows(DWORD process_id, bool visible_only) {
    // The callback captures nothing, so the filter and the results travel through its LPARAM.
    struct Search {
        DWORD process_id;
        bool visible_only;
        std::vector<HWND> found;
    } search{process_id, visible_only, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == s->process_id && (!s->visible_only || IsWindowVisible(window))) {
                s->found.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::wstring window_text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The buffer has room for the terminator, and the text is cut to the count actually copied.
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

}  // namespace quivo::driver
