// The ids of the calls one document made, so that each runs at most once: a table probed from
// the id's own place, so that a call looks at a few ids rather than all it remembers. Past
// kRememberedCallIds ids the oldest is forgotten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/bridge/bridge_names.h"

namespace quivo {

class RememberedCallIds {
  public:
    // Records `id`; false when it is remembered already.
    bool remember(std::uint64_t id);

  private:
    // Twice as many places as ids, so that a probe ends soon.
    static constexpr unsigned kPlaceBits = 11;
    static constexpr std::size_t kPlaces = std::size_t{1} << kPlaceBits;
    static_assert(kPlaces >= 2 * kRememberedCallIds);

    static std::size_t home_of(std::uint64_t id) {
        return static_cast<std::size_t>((id * 0x9E3779B97F4A7C15ull) >> (64 - kPlaceBits));
    }
    static std::size_t next(std::size_t place) { return (place + 1) & (kPlaces - 1); }
    void forget(std::uint64_t id);

    struct Place {
        std::uint64_t id;
        bool taken;
    };
    std::unique_ptr<Place[]> places_;  // made on the first call
    // The ids in the order they came, a ring once full.
    std::unique_ptr<std::uint64_t[]> order_;
    std::size_t count_ = 0;
    std::size_t oldest_ = 0;
};

}  // namespace quivo
