#include "core/bridge/remembered_call_ids.h"

namespace quivo {

bool RememberedCallIds::remember(std::uint64_t id) {
    if (ids_.empty()) {
        ids_.resize(kPlaces);
        taken_.resize(kPlaces);
        order_.reserve(kRememberedCallIds);
    }
    std::size_t place = home_of(id);
    for (; taken_[place] != 0; place = next(place)) {
        if (ids_[place] == id) {
            return false;
        }
    }
    if (order_.size() == kRememberedCallIds) {
        forget(order_[oldest_]);
        order_[oldest_] = id;
        oldest_ = (oldest_ + 1) % kRememberedCallIds;
        // Forgetting may have moved ids back into the free place found above.
        place = home_of(id);
        while (taken_[place] != 0) {
            place = next(place);
        }
    } else {
        order_.push_back(id);
    }
    ids_[place] = id;
    taken_[place] = 1;
    return true;
}

void RememberedCallIds::forget(std::uint64_t id) {
    std::size_t hole = home_of(id);
    while (ids_[hole] != id || taken_[hole] == 0) {
        hole = next(hole);
    }
    // Ids after the hole that could sit in it move back, so every id stays reachable from its
    // home without a gap.
    for (std::size_t at = next(hole); taken_[at] != 0; at = next(at)) {
        const std::size_t home = home_of(ids_[at]);
        if (((at - home) & (kPlaces - 1)) >= ((at - hole) & (kPlaces - 1))) {
            ids_[hole] = ids_[at];
            hole = at;
        }
    }
    taken_[hole] = 0;
}

}  // namespace quivo
