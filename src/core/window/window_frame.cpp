#include "core/window/window_frame.h"

namespace quivo {

WindowFrame window_frame(const WindowEntry& entry) {
    WindowFrame frame;
    frame.caption = entry.decorations;
    frame.sizing_border = entry.decorations && entry.resizable;
    frame.maximize_button = entry.maximizable;
    frame.minimize_button = entry.minimizable;
    frame.topmost = entry.always_on_top;
    return frame;
}

}  // namespace quivo
