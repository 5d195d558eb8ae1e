#include "core/bridge/remembered_call_ids.h"

namespace quivo {

bool RememberedCallIds::remember(std::uint64_t id) {
    if (!places_) {
        places_ = std::make_unique<Place[]>(kPlaces);
        order_ = std::make_unique<std::uint64_t[]>(kRememberedCallIds);
    }
    std::size_t place = home_of(id);
    for (; places_[place].taken; place = next(place)) {
        if (places_[place].id == id) {
            return false;
        }
    }
    if (count_ == kRememberedCallIds) {
        forget(order_[oldest_]);
        order_[oldest_] = id;
        oldest_ = (oldest_ + 1) % kRememberedCallIds;
        // Forgetting may have moved ids back into the free place found above.
        place = home_of(id);
        while (places_[place].taken) {
            place = next(place);
        }
    } else {
        order_[count_++] = id;
    }
    places_[place] = {id, true};
    return true;
}

void RememberedCallIds::forget(std::uint64_t id) {
    std::size_t hole = home_of(id);
    while (!places_[hole].taken || places_[hole].id != id) {
        hole = next(hole);
    }
    // Ids after the hole that could sit in it move back, so every id stays reachable from its
    // home without a gap.
    for (std::size_t at = next(hole); places_[at].taken; at = next(at)) {
        const std::size_t home = home_of(places_[at].id);
        if (((at - home) & (kPlaces - 1)) >= ((at - hole) & (kPlaces - 1))) {
            places_[hole].id = places_[at].id;
            hole = at;
        }
    }
    places_[hole].taken = false;
}

}  // namespace quivo
