#include "core/config/icon_image.h"

namespace quivo {

std::optional<std::vector<std::uint8_t>> icon_pixels_as_bgra(std::uint32_t width,
                                                             std::uint32_t height,
                                                             std::span<const std::uint8_t> rgba) {
    if (width == 0 || height == 0 || rgba.size() % 4 != 0 ||
        rgba.size() / 4 != std::uint64_t{width} * height) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bgra(rgba.begin(), rgba.end());
    for (std::size_t at = 0; at < bgra.size(); at += 4) {
        std::swap(bgra[at], bgra[at + 2]);
    }
    return bgra;
}

}  // namespace quivo
