/*
 * Keeps a window's listeners in subscription order and hands each event to them one after another,
 * so a listener sees what earlier ones changed in it.
 */
#include "win/window/window_listeners.h"

#include <algorithm>

namespace quivo::win {

WindowSubscription WindowListeners::subscribe(WindowListener listener) {
    std::lock_guard guard(lock_);
    const std::uint64_t id = next_id_++;
    entries_.push_back({id, std::make_shared<WindowListener>(std::move(listener))});
    return WindowSubscription(this, id);
}

void WindowListeners::unsubscribe(std::uint64_t id) {
    std::lock_guard guard(lock_);
    std::erase_if(entries_, [id](const Entry& entry) { return entry.id == id; });
}

void WindowListeners::notify(WindowEvent& event) const {
    // The copied shared pointers keep a listener alive even if it is unsubscribed during delivery.
    std::vector<std::shared_ptr<WindowListener>> current;
    {
        std::lock_guard guard(lock_);
        current.reserve(entries_.size());
        for (const auto& entry : entries_) {
            current.push_back(entry.listener);
        }
    }
    for (const auto& listener : current) {
        (*listener)(event);
    }
}

}  // namespace quivo::win
