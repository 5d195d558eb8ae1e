// The folder the running executable was started from, where the shell's installed files lie
// beside it.
#pragma once

#include <string>

#include "core/base/result.h"

namespace quivo::win {

// The executable's path (GetModuleFileNameW, in a buffer grown until the path fits) up to its
// last separator, which is left out. An error when the system gives no path, or the path names
// no folder.
Result<std::wstring> executable_folder();

}  // namespace quivo::win
