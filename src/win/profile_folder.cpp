#include "win/profile_folder.h"

#include <windows.h>

#include <shlobj.h>

namespace quivo::win {
namespace {

// FOLDERID_LocalAppData, declared here: the import library's copy comes in one object with every
// other interface and folder ID of the system (some 40 KiB in the executable).
constexpr KNOWNFOLDERID kLocalAppData = {
    0xf1b32785, 0x6fba, 0x4fcf, {0x9d, 0x55, 0x7b, 0x8e, 0x7f, 0x15, 0x70, 0x91}};

}  // namespace

std::optional<std::wstring> web_view_profile_folder(std::wstring_view identifier) {
    PWSTR local_app_data = nullptr;
    const HRESULT found = SHGetKnownFolderPath(kLocalAppData, 0, nullptr, &local_app_data);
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
