#include "win/base/known_folder.h"

#include "win/base/runtime_text.h"

namespace quivo::win {

Result<std::wstring> known_folder_path(REFKNOWNFOLDERID id, DWORD flags) {
    PWSTR path = nullptr;
    const HRESULT found = SHGetKnownFolderPath(id, flags, nullptr, &path);
    const RuntimeText owned(path);  // the caller's, also when the call fails
    QUIVO_TRY(check_hresult(found));
    return owned ? std::wstring(owned.get()) : std::wstring();
}

}  // namespace quivo::win
