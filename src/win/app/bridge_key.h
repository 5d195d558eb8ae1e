// The page bridge's per-run key: 16 bytes from the system's random generator, as 20 characters
// of Z85. Drawn once at start; every document of the run receives the same key.
#pragma once

#include <string>

#include "win/base/system_error.h"

namespace quivo::win {

inline constexpr std::size_t kBridgeKeyBytes = 16;

Result<std::string> draw_bridge_key();

}  // namespace quivo::win
