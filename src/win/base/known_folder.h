// A known folder's path from the system (SHGetKnownFolderPath), read in one place.
#pragma once

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "win/base/system_error.h"

namespace quivo::win {

// The path of the known folder `id` as the system gives it, with `flags` (KF_FLAG_*). The
// system's error when it names none; empty when it succeeds without a path.
Result<std::wstring> known_folder_path(REFKNOWNFOLDERID id, DWORD flags = 0);

}  // namespace quivo::win
