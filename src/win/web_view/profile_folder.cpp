#include "win/web_view/profile_folder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace quivo::win {

std::optional<std::wstring> web_view_profile_folder(std::wstring_view identifier) {
    PWSTR local_app_data = nullptr;
    const HRESULT found = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &local_app_data);
    std::optional<std::wstring> folder;
    if (SUCCEEDED(found) && local_app_data != nullptr) {
        folder = std::wstring(local_app_data);
        if (!folder->empty() && folder->back() != L'\\') {
            folder->push_back(L'\\');
        }
        folder->append(identifier);
    }
    CoTaskMemFree(local_app_data);  // the buffer is the caller's, also when the call fails
    return folder;
}

}  // namespace quivo::win
