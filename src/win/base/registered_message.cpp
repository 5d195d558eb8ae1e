/*
 * Caches the number in an atomic and registers again on each call while it is still 0.
 */
#include "win/base/registered_message.h"

namespace quivo::win {

UINT RegisteredMessage::id() const {
    UINT id = id_.load(std::memory_order_relaxed);
    if (id == 0) {
        id = RegisterWindowMessageW(name_);
        id_.store(id, std::memory_order_relaxed);
    }
    return id;
}

}  // namespace quivo::win
