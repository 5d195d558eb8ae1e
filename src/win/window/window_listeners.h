// The listeners of a window: the web view and the page bridge subscribe to the window and receive
// every event (core/window/window_events.h) in the order the window raises them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/window/window_events.h"

namespace quivo::win {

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
