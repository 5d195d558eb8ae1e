// Errors of the system: an HRESULT or Win32 error code with the system's own text for it, as the
// shell's one error type.
#pragma once

#include <windows.h>

#include <string>

#include "core/base/result.h"

namespace quivo::win {

using quivo::Error;
using quivo::Result;
using quivo::Status;
using quivo::success;

// The error for an HRESULT, with the system's text for it.
Error hresult_error(HRESULT code);
// The error for a Win32 error code, with the system's text for it.
Error win32_error(DWORD code);
// The calling thread's last Win32 error (GetLastError); E_FAIL when a failing call set none.
Error last_win32_error();

// The system's own text for an HRESULT (FormatMessageW), UTF-8, trailing line breaks removed;
// a generic text naming the code when the system has none.
std::string system_message_text(HRESULT code);

// An HRESULT checked: QUIVO_TRY(check_hresult(call())) passes a failure up as its error, and a
// function returning Status may return it. The error is made only on the failure path, so a
// check costs what the test by hand would.
class [[nodiscard]] CheckedHresult {
  public:
    explicit CheckedHresult(HRESULT code) : code_(code) {}
    bool ok() const { return SUCCEEDED(code_); }
    explicit operator bool() const { return ok(); }
    Error error() const { return hresult_error(code_); }
    void value() const {}
    operator Status() const {
        if (!ok()) {
            return error();
        }
        return success();
    }

  private:
    HRESULT code_;
};

inline CheckedHresult check_hresult(HRESULT code) {
    return CheckedHresult(code);
}

}  // namespace quivo::win
