#include "core/bridge/bridge_key_check.h"

#include <cstddef>

namespace quivo {

bool bridge_key_matches(std::string_view expected, std::string_view offered) noexcept {
    // Every byte of `expected` is compared whatever the lengths, and differences are gathered
    // without branching; a volatile sum keeps the compiler from stopping early.
    volatile unsigned char difference = expected.size() == offered.size() ? 0 : 1;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const unsigned char theirs =
            i < offered.size() ? static_cast<unsigned char>(offered[i]) : 0;
        difference = static_cast<unsigned char>(difference |
                                                (static_cast<unsigned char>(expected[i]) ^ theirs));
    }
    return difference == 0 && !expected.empty();
}

}  // namespace quivo
