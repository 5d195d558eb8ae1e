/*
 * Converts in two passes: the first call measures the result, the second writes into a string of
 * exactly that size. Empty input is answered beforehand, because the system's converters return 0
 * for it, just as they do for a failure.
 */
#include "win/base/wide_text.h"

#include <windows.h>

#include <climits>

#include "win/base/system_error.h"

namespace quivo::win {
namespace {

// The converters count in int: a longer text is refused before its size is narrowed.
Status check_length(std::size_t length) {
    // INT_MAX itself still passes; one unit more is refused.
    if (length > static_cast<std::size_t>(INT_MAX)) {
        return Error::message("a text of " + std::to_string(length) +
                              " units is too long to convert");
    }
    return success();
}

}  // namespace

Result<std::wstring> to_wide(std::string_view utf8) {
    if (utf8.empty()) {
        return std::wstring();
    }
    QUIVO_TRY(check_length(utf8.size()));
    const int units = static_cast<int>(utf8.size());
    // The length is passed explicitly, so no terminator is counted and embedded nulls are
    // converted like other characters. The two UTF-8 bytes of "é" measure as 1 unit.
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), units, nullptr, 0);
    if (length <= 0) {
        return last_win32_error().within("not UTF-8 text");
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), units, wide.data(),
                            length) != length) {
        return last_win32_error().within("not UTF-8 text");
    }
    return wide;
}

Result<std::string> to_utf8(std::wstring_view utf16) {
    if (utf16.empty()) {
        return std::string();
    }
    QUIVO_TRY(check_length(utf16.size()));
    const int units = static_cast<int>(utf16.size());
    // Measured in bytes: the single unit of L"é" gives 2, a surrogate pair gives 4.
    const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), units,
                                           nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return last_win32_error().within("not UTF-16 text");
    }
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), units, utf8.data(), length,
                            nullptr, nullptr) != length) {
        return last_win32_error().within("not UTF-16 text");
    }
    return utf8;
}

}  // namespace quivo::win
