#include "win/system_error.h"

#include <cstdint>

#include "win/wide_text.h"

namespace quivo::win {

namespace {

// "0x" and eight upper-case hex digits. Written out by hand: the printf family would link the
// C library's whole formatter, floating point included, for this one use.
std::string hex_code(HRESULT code) {
    const auto bits = static_cast<std::uint32_t>(code);
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += "0123456789ABCDEF"[(bits >> shift) & 0xFu];
    }
    return text;
}

}  // namespace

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
        text = to_utf8({buffer, length});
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

SystemError SystemError::from_hresult(HRESULT code) {
    return {code, system_message_text(code)};
}

SystemError SystemError::from_win32(DWORD code) {
    return from_hresult(HRESULT_FROM_WIN32(code));
}

SystemError SystemError::last_win32() {
    const DWORD code = GetLastError();
    // A failing call that set no error still failed: report it as unspecified.
    return from_hresult(code == ERROR_SUCCESS ? E_FAIL : HRESULT_FROM_WIN32(code));
}

SystemError SystemError::message(std::string text) {
    return {S_OK, std::move(text)};
}

SystemError SystemError::within(std::string_view context) const {
    std::string text{context};
    text += ": ";
    text += text_;
    return {code_, std::move(text)};
}

std::string SystemError::describe() const {
    if (code_ == S_OK) {
        return text_;
    }
    return text_ + " (" + hex_code(code_) + ")";
}

}  // namespace quivo::win
