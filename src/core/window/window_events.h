// The notifications of a window, as one typed stream: what the window raises, in order, for the
// web view and the page bridge that listen to it (and, through the bridge, the pages).
#pragma once

#include <variant>

#include "core/config/shell_config.h"
#include "core/window/window_geometry.h"

namespace quivo {

// The client area changed size (also when minimised); physical pixels.
struct WindowResized {
    PhysicalSize client;
};
// The window's top-left corner moved; physical screen pixels.
struct WindowMoved {
    PhysicalPoint position;
};
// The user asked to close the window. A listener that sets `vetoed` keeps the window open.
struct WindowCloseRequested {
    bool vetoed = false;
};
// The window's scale factor changed. `client` is the new client size the window will take; a
// listener may change it.
struct WindowScaleFactorChanged {
    double scale = 1.0;
    PhysicalSize client;
};
// The window's theme changed.
struct WindowThemeChanged {
    ColourTheme theme = ColourTheme::light;
};
// The window became the active window (focused) or stopped being it.
struct WindowFocusChanged {
    bool focused = false;
};
// The native window is gone; no further event follows.
struct WindowDestroyed {};

// Why the user's session ends: the user logs off, the system shuts down or restarts, or the
// system wants this program closed (an update or servicing needs its files).
enum class SessionEndReason { logoff, shutdown, close_app };
// The user's session is ending, as every top-level window hears it: first the system asks
// (`asked`), then it says whether the session really ends (`ending`: the process is ended soon
// after) or goes on (`cancelled`). `critical`: the system ends it whatever programs answer.
struct SessionEnding {
    enum class Stage { asked, ending, cancelled };
    Stage stage = Stage::asked;
    SessionEndReason reason = SessionEndReason::shutdown;
    bool critical = false;
};

using WindowEvent =
    std::variant<WindowResized, WindowMoved, WindowCloseRequested, WindowScaleFactorChanged,
                 WindowThemeChanged, WindowFocusChanged, WindowDestroyed, SessionEnding>;

}  // namespace quivo
