#include "win/base/executable_folder.h"

#include <windows.h>

#include "win/base/system_error.h"

namespace quivo::win {
namespace {

// The executable's path in `path`; false, with the system's error set, when there is none.
bool read_executable_path(std::wstring& path) {
    path.assign(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return false;
        }
        if (length < path.size()) {
            path.resize(length);
            return true;
        }
        // A cut path fills the buffer: ask for a larger one.
        path.resize(path.size() * 2);
    }
}

Error no_executable_path() {
    return last_win32_error().within("the system gives no path for the executable");
}

}  // namespace

Result<std::wstring> executable_path() {
    std::wstring path;
    if (!read_executable_path(path)) {
        return no_executable_path();
    }
    return path;
}

Result<std::wstring> executable_folder() {
    std::wstring path;
    if (!read_executable_path(path)) {
        return no_executable_path();
    }
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos || separator == 0) {
        return Error::message("the executable's path names no folder");
    }
    path.resize(separator);
    return path;
}

}  // namespace quivo::win
