// How the stand-in runtime writes values into its log, and hands strings out as the runtime does.
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "win/webview2/webview2_interfaces.h"

namespace quivo::test_runtime {

std::string utf8(std::wstring_view text);
std::wstring wide(std::string_view text);
std::string quoted(std::string_view bytes);

inline std::string log_value(LPCWSTR text) {
    return text ? ::quivo::test_runtime::quoted(utf8(text)) : "null";
}
inline std::string log_value(LPWSTR text) {
    return log_value(static_cast<LPCWSTR>(text));
}
inline std::string log_value(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}
inline std::string log_value(const RECT& rect) {
    return "{" + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
           std::to_string(rect.right) + "," + std::to_string(rect.bottom) + "}";
}
inline std::string log_value(const COREWEBVIEW2_COLOR& color) {
    return "{A=" + std::to_string(color.A) + ",R=" + std::to_string(color.R) +
           ",G=" + std::to_string(color.G) + ",B=" + std::to_string(color.B) + "}";
}
inline std::string log_value(const EventRegistrationToken& token) {
    return "token " + std::to_string(token.value);
}
inline std::string log_value(HWND window) {
    return window ? "window" : "null";
}
template <class T>
std::string log_value(T value) requires std::is_integral_v<T> || std::is_enum_v<T> {
    if constexpr (std::is_enum_v<T>) {
        return std::to_string(static_cast<std::underlying_type_t<T>>(value));
    } else {
        return std::to_string(value);
    }
}
template <class T>
std::string log_value(T* object) requires std::is_class_v<T> {
    return object ? "object" : "null";
}
// Out-parameters are not shown.
template <class T>
std::string log_value(T** out) {
    return out ? "out" : "null";
}

// A CoTaskMem copy for an out-string, as the runtime hands them out.
HRESULT give_optional_string(const std::optional<std::wstring>& text, LPWSTR* value);
HRESULT give_string(std::wstring_view text, LPWSTR* value);

}  // namespace quivo::test_runtime
