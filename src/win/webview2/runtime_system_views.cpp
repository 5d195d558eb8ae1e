/*
 * Reads facts from the running system: environment variables, registry strings, and the presence
 * and product version of files. Each lookup asks Windows afresh and caches nothing. The registry
 * and version lookups answer nullopt whenever a system call fails, so a caller cannot tell a
 * missing item from an unreadable one.
 */
#include "win/webview2/runtime_system_views.h"

#include <windows.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace quivo::win {

std::optional<std::wstring> ProcessEnvironment::variable(std::wstring_view name) const {
    std::wstring name_text(name);
    // A value of up to 63 characters fits at once. One of 64 makes the call return 65, the buffer
    // grows to that, and the second pass returns 64. The loop also covers a value that grows in
    // between.
    std::wstring value(64, L'\0');
    while (true) {
        // A length of 0 can mean an empty variable or a missing one. Clearing the error first
        // keeps an old ERROR_ENVVAR_NOT_FOUND from making an empty variable look missing.
        SetLastError(ERROR_SUCCESS);
        DWORD length = GetEnvironmentVariableW(name_text.c_str(), value.data(),
                                               static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
                return std::nullopt;
            }
            return std::wstring();
        }
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        value.resize(length);  // the length needed, terminator included
    }
}

std::optional<std::wstring> SystemRegistry::string_value(RegistryRoot root, RegistryBitness bitness,
                                                         std::wstring_view key,
                                                         std::wstring_view value_name) const {
    HKEY root_key = root == RegistryRoot::local_machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    REGSAM access = KEY_QUERY_VALUE | (bitness == RegistryBitness::wow64_32 ? KEY_WOW64_32KEY : 0);
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root_key, std::wstring(key).c_str(), 0, access, &opened) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // Closes the key on every return path below.
    std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> owned(opened,
                                                                               &RegCloseKey);
    std::wstring name(value_name);
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD bytes = 0;
        if (RegGetValueW(opened, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        // One element more than reported: 12 bytes give 7 characters, so 14 bytes are offered to
        // the second read.
        std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1);
        DWORD size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        LSTATUS status = RegGetValueW(opened, nullptr, name.c_str(), RRF_RT_REG_SZ, nullptr,
                                      buffer.data(), &size);
        if (status == ERROR_SUCCESS) {
            // Copies up to the first terminator, which drops the spare elements.
            return std::wstring(buffer.data());
        }
        if (status != ERROR_MORE_DATA) {
            return std::nullopt;
        }
        // The value grew between the two reads: ask again.
    }
    return std::nullopt;
}

bool LocalFiles::file_exists(std::wstring_view path) const {
    DWORD attributes = GetFileAttributesW(std::wstring(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::wstring> LocalFiles::product_version(std::wstring_view path) const {
    std::wstring file(path);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) {
        return std::nullopt;
    }
    std::vector<unsigned char> record(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, record.data())) {
        return std::nullopt;
    }
    // `text` will point into `record`, so the version is copied out before that buffer goes.
    void* text = nullptr;
    UINT length = 0;
    // Only this one string table is searched; a file that has its ProductVersion in another gives
    // nullopt.
    if (!VerQueryValueW(record.data(), L"\\StringFileInfo\\040904B0\\ProductVersion", &text,
                        &length) ||
        text == nullptr || length == 0) {
        return std::nullopt;
    }
    // The length counts characters and may include the terminator.
    std::wstring version(static_cast<const wchar_t*>(text), length);
    while (!version.empty() && version.back() == L'\0') {
        version.pop_back();
    }
    return version;
}

}  // namespace quivo::win
