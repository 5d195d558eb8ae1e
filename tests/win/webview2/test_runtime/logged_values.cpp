#include "logged_values.h"

#include <cwchar>

namespace quivo::test_runtime {

std::string utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                   0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size,
                        nullptr, nullptr);
    return result;
}

std::wstring wide(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

std::string quoted(std::string_view bytes) {
    std::string text = "\"";
    for (unsigned char c : bytes) {
        switch (c) {
            case '"':
                text += "\\\"";
                break;
            case '\\':
                text += "\\\\";
                break;
            case '\n':
                text += "\\n";
                break;
            case '\r':
                text += "\\r";
                break;
            case '\t':
                text += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char escape[8];
                    std::snprintf(escape, sizeof escape, "\\x%02X", c);
                    text += escape;
                } else {
                    text += static_cast<char>(c);
                }
        }
    }
    return text + "\"";
}

HRESULT give_string(std::wstring_view text, LPWSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy == nullptr) {
        *value = nullptr;
        return E_OUTOFMEMORY;
    }
    std::wmemcpy(copy, text.data(), text.size());
    copy[text.size()] = L'\0';
    *value = copy;
    return S_OK;
}

HRESULT give_optional_string(const std::optional<std::wstring>& text, LPWSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    if (!text) {
        *value = nullptr;
        return S_OK;
    }
    return give_string(std::wstring_view(*text), value);
}

}  // namespace quivo::test_runtime
