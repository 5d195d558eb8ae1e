// The notifications of a window, as one typed stream: the web view and the page bridge subscribe
// to the window and receive every event in the order the window raises them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include "core/config/shell_config.h"
#include "core/window/window_geometry.h"

namespace quivo::win {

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

using WindowEvent =
    std::variant<WindowResized, WindowMoved, WindowCloseRequested, WindowScaleFactorChanged,
                 WindowThemeChanged, WindowFocusChanged, WindowDestroyed>;
using WindowListener = std::function<void(WindowEvent&)>;

// The subscribers of one window. Listeners run on the main thread, without any lock held, and
// may subscribe or unsubscribe while an event is delivered (the change applies from the next).
class WindowListeners {
  public:
    using Id = std::uint64_t;

    Id subscribe(WindowListener listener);
    void unsubscribe(Id id);
    void notify(WindowEvent& event) const;

  private:
    struct Entry {
        Id id;
        std::shared_ptr<WindowListener> listener;
    };
    mutable std::mutex lock_;
    std::vector<Entry> entries_;
    Id next_id_ = 1;
};

}  // namespace quivo::win
