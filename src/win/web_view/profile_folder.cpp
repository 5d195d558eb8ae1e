/*
 * Forms the profile path by joining text onto the local application-data folder.
 */
#include "win/web_view/profile_folder.h"

#include <windows.h>

#include <knownfolders.h>

#include "win/base/known_folder.h"

namespace quivo::win {

std::optional<std::wstring> web_view_profile_folder(std::wstring_view identifier) {
    auto folder = known_folder_path(FOLDERID_LocalAppData);
    if (!folder || folder->empty()) {
        return std::nullopt;
    }
    // A path already ending in a backslash, such as D:\, gets no second one.
    if (folder->back() != L'\\') {
        folder->push_back(L'\\');
    }
    folder->append(identifier);
    return std::move(folder).value();
}

}  // namespace quivo::win
