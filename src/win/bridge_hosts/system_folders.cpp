#include "win/bridge_hosts/system_folders.h"

#include <windows.h>

#include <knownfolders.h>

#include <string>

#include "win/base/executable_folder.h"
#include "win/base/known_folder.h"
#include "win/base/wide_text.h"

namespace quivo::win {
namespace {

// A folder path without its trailing separator, unless it is a root such as "C:\".
Result<std::string> folder_text(std::wstring path) {
    while (path.size() > 1 && path.back() == L'\\' && !(path.size() == 3 && path[1] == L':')) {
        path.pop_back();
    }
    return to_utf8(path);
}

Result<std::string> known_folder(REFKNOWNFOLDERID id, const char* name) {
    return folder_text(QUIVO_TRY_WITHIN(known_folder_path(id, KF_FLAG_DONT_VERIFY),
                                        std::string("the system gives no ") + name + " folder"));
}

// A path from a function that fills a buffer and returns its length, or the size it needs.
template <class Fill>
Result<std::wstring> filled_path(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) {
            return last_win32_error();
        }
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(std::size_t{length} + 1);
    }
}

// The folder as the path group gives it: "C:\\" stays a root.
Result<std::string> executable_folder_text() {
    std::wstring folder = QUIVO_TRY(executable_folder());
    return folder_text(folder + L"\\");
}

}  // namespace

Result<std::string> SystemFolders::system_folder(SystemFolder folder) {
    switch (folder) {
        case SystemFolder::local_app_data:
            return known_folder(FOLDERID_LocalAppData, "local application data");
        case SystemFolder::roaming_app_data:
            return known_folder(FOLDERID_RoamingAppData, "roaming application data");
        case SystemFolder::documents:
            return known_folder(FOLDERID_Documents, "documents");
        case SystemFolder::downloads:
            return known_folder(FOLDERID_Downloads, "downloads");
        case SystemFolder::desktop:
            return known_folder(FOLDERID_Desktop, "desktop");
        case SystemFolder::home:
            return known_folder(FOLDERID_Profile, "home");
        case SystemFolder::pictures:
            return known_folder(FOLDERID_Pictures, "pictures");
        case SystemFolder::music:
            return known_folder(FOLDERID_Music, "music");
        case SystemFolder::videos:
            return known_folder(FOLDERID_Videos, "videos");
        case SystemFolder::temp: {
            // The system's rule for the temporary folder (TMP, TEMP, USERPROFILE, the Windows
            // folder), not a variable read by the shell.
            return folder_text(QUIVO_TRY_WITHIN(
                filled_path([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); }),
                "the system gives no temporary folder"));
        }
        case SystemFolder::executable:
            return executable_folder_text();
    }
    return Error::message("unknown folder");
}

Result<std::string> SystemFolders::current_folder() {
    return folder_text(QUIVO_TRY_WITHIN(
        filled_path([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); }),
        "the system gives no current folder"));
}

}  // namespace quivo::win
