// Texts the web view runtime hands out: wide strings in memory of the COM task allocator, which
// the caller frees. Read as UTF-8 and freed in every case.
#pragma once

#include <windows.h>

#include <objbase.h>

#include <memory>
#include <string>
#include <utility>

#include "win/base/system_error.h"
#include "win/base/wide_text.h"

namespace quivo::win {

struct RuntimeTextDeleter {
    void operator()(wchar_t* text) const { CoTaskMemFree(text); }
};
using RuntimeText = std::unique_ptr<wchar_t, RuntimeTextDeleter>;

// Calls `get` with the address of an out-string (as in `args->get_Uri(&text)`) and returns the
// string as UTF-8; a null string reads as empty, a string that is not UTF-16 text (a lone
// surrogate) is a failure.
template <class Getter>
Result<std::string> read_runtime_text(Getter&& get) {
    LPWSTR text = nullptr;
    const HRESULT got = std::forward<Getter>(get)(&text);
    const RuntimeText owned(text);
    QUIVO_TRY(check_hresult(got));
    if (!owned) {
        return std::string();
    }
    return to_utf8(owned.get());
}

}  // namespace quivo::win
