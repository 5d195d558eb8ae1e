// Pointing the web view loader at a runtime folder beside the executable, for a configuration
// that ships a fixed runtime. The loader reads the variable, so this runs before its first use.
#pragma once

#include "core/config/shell_config.h"
#include "win/base/system_error.h"

namespace quivo::win {

// With the installed runtime selected this does nothing and leaves any variable the user set.
// Otherwise it sets WEBVIEW2_BROWSER_EXECUTABLE_FOLDER to the configured folder joined to the
// executable's folder; an executable path that cannot be read is skipped silently.
Status point_loader_at_fixed_runtime(const BundleSettings& bundle);

}  // namespace quivo::win
