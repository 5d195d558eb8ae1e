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

// Turns a failed HRESULT into an error, a successful one into success.
inline Status check_hresult(HRESULT code) {
    if (FAILED(code)) {
        return hresult_error(code);
    }
    return success();
}

}  // namespace quivo::win
