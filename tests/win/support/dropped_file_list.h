// The block a file drop carries (CF_HDROP): a DROPFILES header, then the paths, each ended by a
// null, the list by one more. Shared by the stand-in runtime's played drags and the window
// driver's real ones; a header alone, since the stand-in runtime's library links no test code.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <cwchar>
#include <string>
#include <vector>

namespace quivo::test_support {

// A new movable block the caller owns, or null when memory ran out.
inline HGLOBAL dropped_file_list(const std::vector<std::wstring>& paths) {
    std::size_t characters = 1;
    for (const auto& path : paths) {
        characters += path.size() + 1;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT,
                                sizeof(DROPFILES) + characters * sizeof(wchar_t));
    if (block == nullptr) {
        return nullptr;
    }
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(header + 1);
    for (const auto& path : paths) {
        std::wmemcpy(names, path.c_str(), path.size());
        names += path.size() + 1;
    }
    GlobalUnlock(block);
    return block;
}

}  // namespace quivo::test_support
