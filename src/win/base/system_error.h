// Failures as values: a system code (HRESULT or Win32 error) with the system's text for it, or
// a plain message of the shell's own. Errors travel up to the entry point by return value; no
// exception crosses a COM or Win32 callback.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace quivo::win {

class SystemError {
  public:
    // The error for an HRESULT, with the system's text for it.
    static SystemError from_hresult(HRESULT code);
    // The error for a Win32 error code, with the system's text for it.
    static SystemError from_win32(DWORD code);
    // The calling thread's last Win32 error (GetLastError).
    static SystemError last_win32();
    // An error of the shell's own, with no system code.
    static SystemError message(std::string text);

    // The same error with `context` and ": " put in front of its text.
    SystemError within(std::string_view context) const;

    // What the system says (or the shell's message), UTF-8, without a trailing line break.
    const std::string& text() const { return text_; }
    // The HRESULT (Win32 errors as HRESULT_FROM_WIN32), or S_OK for a message of the shell's own.
    HRESULT code() const { return code_; }
    // The text followed by the code in hexadecimal, when there is one: for diagnostics.
    std::string describe() const;

  private:
    SystemError(HRESULT code, std::string text) : code_(code), text_(std::move(text)) {}
    HRESULT code_;
    std::string text_;
};

// The system's own text for an HRESULT (FormatMessageW), UTF-8, trailing line breaks removed;
// a generic text naming the code when the system has none.
std::string system_message_text(HRESULT code);

// Either a value or the error that prevented it.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(SystemError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T& value() const& { return std::get<0>(state_); }
    const SystemError& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, SystemError> state_;
};

// Success without a value, or the error.
using Status = Result<std::monostate>;
inline Status success() {
    return std::monostate{};
}

// Turns a failed HRESULT into an error, a successful one into success.
inline Status check_hresult(HRESULT code) {
    if (FAILED(code)) {
        return SystemError::from_hresult(code);
    }
    return success();
}

}  // namespace quivo::win
