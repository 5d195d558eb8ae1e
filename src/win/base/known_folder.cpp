#include "win/base/known_folder.h"

#include "win/base/runtime_text.h"
#include "win/base/system_function.h"

namespace quivo::win {
namespace {

constinit const SystemFunction<decltype(&SHGetKnownFolderPath)> known_folder_function{
    L"shell32.dll", "SHGetKnownFolderPath"};

}  // namespace

Result<std::wstring> known_folder_path(REFKNOWNFOLDERID id, DWORD flags) {
    QUIVO_TRY(known_folder_function.required());
    PWSTR path = nullptr;
    const HRESULT found = known_folder_function(id, flags, nullptr, &path);
    const RuntimeText owned(path);  // the caller's, also when the call fails
    QUIVO_TRY(check_hresult(found));
    return owned ? std::wstring(owned.get()) : std::wstring();
}

}  // namespace quivo::win
