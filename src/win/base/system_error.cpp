#include "win/base/system_error.h"

#include "win/base/wide_text.h"

namespace quivo::win {

std::string system_message_text(HRESULT code) {
    wchar_t* buffer = nullptr;
    const DWORD flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    // A Win32 error wrapped in an HRESULT is looked up by its own number, which the system's
    // message table knows in more cases.
    const DWORD id =
        HRESULT_FACILITY(code) == FACILITY_WIN32 ? HRESULT_CODE(code) : static_cast<DWORD>(code);
    const DWORD length =
        FormatMessageW(flags, nullptr, id, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text;
    if (length > 0 && buffer != nullptr) {
        // A text the system cannot give as UTF-8 is as good as none: the code names the error.
        if (auto converted = to_utf8({buffer, length})) {
            text = std::move(converted).value();
        }
    }
    LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (text.empty()) {
        text = "system error " + hex_code(code);
    }
    return text;
}

Error hresult_error(HRESULT code) {
    return Error::with_code(code, system_message_text(code));
}

Error win32_error(DWORD code) {
    return hresult_error(HRESULT_FROM_WIN32(code));
}

Error last_win32_error() {
    const DWORD code = GetLastError();
    // A failing call that set no error still failed: report it as unspecified.
    return hresult_error(code == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(code));
}

}  // namespace quivo::win
