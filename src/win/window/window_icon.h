// The window's small icon, made from straight-alpha RGBA pixels.
#pragma once

#include "core/config/shell_config.h"
#include "win/base/system_error.h"
#include "win/base/unique_handle.h"

namespace quivo::win {

// A 32-bit native icon whose alpha channel gives the transparency. Images with a zero width or
// height, or whose bytes are not width x height whole pixels, are refused.
Result<UniqueIcon> create_window_icon(const WindowIcon& image);

}  // namespace quivo::win
