// Windows paths as the Linux host needs them: Wine's own conversion, looked up in kernel32 at
// run time (it is no Windows function).
#pragma once

#include <optional>
#include <string>

namespace quivo::engine_runtime {

// The Unix path of `windows_path` (UTF-8), or nullopt outside Wine or when it has none.
std::optional<std::string> unix_path(const std::wstring& windows_path);

}  // namespace quivo::engine_runtime
