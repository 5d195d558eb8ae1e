// Light or dark caption for a window: which theme applies, and switching the caption to it.
#pragma once

#include <windows.h>

#include <optional>

#include "core/config/shell_config.h"
#include "core/config/system_version.h"
#include "win/window/dark_mode.h"

namespace quivo::win {

// The system's app theme: the current user's AppsUseLightTheme value (0 means dark); when it
// cannot be read, uxtheme's should-apps-use-dark-mode export; light when neither is there.
ColourTheme system_app_theme(const DarkModeExports& exports);

// True while high contrast is on.
bool high_contrast_on();

// The theme a window uses: light where dark mode is unsupported; else the window's preference,
// the application's, or the system's, in that order; a dark choice is light under high contrast
// (`high_contrast`, which the caller reads with high_contrast_on()).
ColourTheme resolve_window_theme(bool dark_mode_supported, std::optional<ColourTheme> window_theme,
                                 std::optional<ColourTheme> application_theme,
                                 const DarkModeExports& exports, bool high_contrast);

// Switches the caption with the dark-mode window attribute of this system's build. Failures
// leave the caption as it was.
void apply_caption_theme(HWND window, ColourTheme theme, const SystemVersion& version);

// Makes the caption repaint at once, by taking it through inactive and active again (or the
// reverse) in the default window procedure.
void repaint_caption(HWND window);

}  // namespace quivo::win
