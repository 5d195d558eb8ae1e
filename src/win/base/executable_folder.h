// The running executable's path and the folder it was started from, where the shell's installed
// files lie beside it.
#pragma once

#include <string>

#include "core/base/result.h"

namespace quivo::win {

// The executable's full path (GetModuleFileNameW, in a buffer grown until the path fits). An
// error when the system gives none.
Result<std::wstring> executable_path();

// The executable's path up to its last separator, which is left out. An error when the system
// gives no path, or the path names no folder.
Result<std::wstring> executable_folder();

}  // namespace quivo::win
