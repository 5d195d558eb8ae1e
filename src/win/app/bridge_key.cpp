#include "win/app/bridge_key.h"

#include <array>
#include <cstdint>

#include "core/base/z85.h"
#include "win/base/system_random.h"

namespace quivo::win {

Result<std::string> draw_bridge_key() {
    std::array<std::uint8_t, kBridgeKeyBytes> bytes{};
    QUIVO_TRY_WITHIN(fill_with_system_random(bytes), "cannot draw the page bridge key");
    return *encode_z85(bytes);
}

}  // namespace quivo::win
