// The per-user folder where the web view runtime keeps the profile of every web view of the
// shell: cookies, storage and cache survive from one start to the next.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quivo::win {

// The local application-data folder joined with `identifier`; none when the system cannot name
// the folder. Nothing is created: the runtime makes the folder when it first needs it.
std::optional<std::wstring> web_view_profile_folder(std::wstring_view identifier);

}  // namespace quivo::win
