// The notifications of a window, as one typed stream: the web view and the page bridge subscribe
// to the window and receive every event in the order the window raises them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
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
using WindowListener = std::function<void(WindowEvent&)>;

class WindowSubscription;

// The subscribers of one window. Listeners run on the main thread, without any lock held, and
// may subscribe or unsubscribe while an event is delivered (the change applies from the next).
class WindowListeners {
  public:
    WindowListeners() = default;
    WindowListeners(const WindowListeners&) = delete;
    WindowListeners& operator=(const WindowListeners&) = delete;

    // Adds `listener`; it stays until the returned subscription goes.
    [[nodiscard]] WindowSubscription subscribe(WindowListener listener);
    void notify(WindowEvent& event) const;

  private:
    friend class WindowSubscription;
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<WindowListener> listener;
    };
    void unsubscribe(std::uint64_t id);

    mutable std::mutex lock_;
    std::vector<Entry> entries_;
    std::uint64_t next_id_ = 1;
};

// One listener of a window: removed when this object goes (or is cancelled), so its owner keeps
// no id. Its owners (the window's web view, the tests) go before the window does.
class WindowSubscription {
  public:
    WindowSubscription() = default;
    WindowSubscription(WindowSubscription&& other) noexcept
        : listeners_(std::exchange(other.listeners_, nullptr)), id_(other.id_) {}
    WindowSubscription& operator=(WindowSubscription&& other) noexcept {
        if (this != &other) {
            cancel();
            listeners_ = std::exchange(other.listeners_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    WindowSubscription(const WindowSubscription&) = delete;
    WindowSubscription& operator=(const WindowSubscription&) = delete;
    ~WindowSubscription() { cancel(); }

    // Removes the listener now; later calls do nothing.
    void cancel() noexcept {
        if (WindowListeners* listeners = std::exchange(listeners_, nullptr)) {
            listeners->unsubscribe(id_);
        }
    }

  private:
    friend class WindowListeners;
    WindowSubscription(WindowListeners* listeners, std::uint64_t id)
        : listeners_(listeners), id_(id) {}

    WindowListeners* listeners_ = nullptr;
    std::uint64_t id_ = 0;
};

}  // namespace quivo::win
