// The parts of the native frame a window entry asks for: caption, sizing border, buttons, and
// whether it stays above other windows. The Windows side turns them into window styles.
#pragma once

#include "core/config/shell_config.h"

namespace quivo {

struct WindowFrame {
    bool caption = true;  // title bar with system menu and close button
    bool sizing_border = true;
    bool maximize_button = true;
    bool minimize_button = true;
    bool topmost = false;

    bool operator==(const WindowFrame&) const = default;
};

// An undecorated window has neither caption nor sizing border, whatever else it allows.
WindowFrame window_frame(const WindowEntry& entry);

}  // namespace quivo
