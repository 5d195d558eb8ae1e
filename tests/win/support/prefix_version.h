// The Windows version the Wine prefix is set to, as its registry states it: a second source,
// independent of the version call the shell makes, for tests that check what the shell read.
#pragma once

#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>

#include "core/config/system_version.h"

namespace quivo::test {

inline std::optional<SystemVersion> prefix_reported_version() {
    constexpr const wchar_t* kKey = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";
    SystemVersion version;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"CurrentMajorVersionNumber", RRF_RT_REG_DWORD,
                     nullptr, &value, &size) == ERROR_SUCCESS) {
        version.major = value;
        size = sizeof value;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"CurrentMinorVersionNumber", RRF_RT_REG_DWORD,
                         nullptr, &value, &size) == ERROR_SUCCESS) {
            version.minor = value;
        }
    } else {
        // Systems before Windows 10 state "major.minor" as text only.
        wchar_t text[32] = {};
        size = sizeof text;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"CurrentVersion", RRF_RT_REG_SZ, nullptr, text,
                         &size) != ERROR_SUCCESS ||
            std::swscanf(text, L"%u.%u", &version.major, &version.minor) != 2) {
            return std::nullopt;
        }
    }
    wchar_t build[32] = {};
    size = sizeof build;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, L"CurrentBuildNumber", RRF_RT_REG_SZ, nullptr, build,
                     &size) != ERROR_SUCCESS ||
        std::swscanf(build, L"%u", &version.build) != 1) {
        return std::nullopt;
    }
    return version;
}

}  // namespace quivo::test
