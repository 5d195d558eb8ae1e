/*
 * Chooses in a fixed order: transparency wins over a configured colour, and without either the
 * result is empty.
 */
#include "core/config/web_view_background.h"

#include <cstdint>

namespace quivo {

Rgba opaque_or_clear(Rgba colour) {
    colour.alpha = colour.alpha == 0 ? std::uint8_t{0} : std::uint8_t{255};
    return colour;
}

std::optional<Rgba> web_view_background(bool transparent, const std::optional<Rgba>& colour,
                                        const SystemVersion& version) {
    if (transparent) {
        if (is_windows_7(version)) {
            return std::nullopt;
        }
        return Rgba{0, 0, 0, 0};
    }
    if (!colour) {
        return std::nullopt;
    }
    Rgba chosen = opaque_or_clear(*colour);
    // Must follow the rounding: on Windows 7 even a colour with alpha 0 ends at 255.
    if (is_windows_7(version)) {
        chosen.alpha = 255;
    }
    return chosen;
}

}  // namespace quivo
