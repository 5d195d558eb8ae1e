/*
 * Converts RGBA pixels into the two parts of a native icon: the colour pixels and the transparency
 * mask. Both functions apply the same size check before they index any pixel.
 */
#include "core/config/icon_image.h"

namespace quivo {

std::optional<std::vector<std::uint8_t>> icon_pixels_as_bgra(std::uint32_t width,
                                                             std::uint32_t height,
                                                             std::span<const std::uint8_t> rgba) {
    // The product is taken in 64 bits, so 65536 x 65536 cannot wrap to 0 and match an empty image.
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

std::optional<std::vector<std::uint8_t>> icon_and_mask(std::uint32_t width, std::uint32_t height,
                                                       std::span<const std::uint8_t> rgba) {
    if (width == 0 || height == 0 || rgba.size() % 4 != 0 ||
        rgba.size() / 4 != std::uint64_t{width} * height) {
        return std::nullopt;
    }
    // Rounds up to whole 16-bit units: width 17 gives 32 / 16 * 2 = 4 bytes.
    const std::size_t row_bytes = (std::size_t{width} + 15) / 16 * 2;
    std::vector<std::uint8_t> mask(row_bytes * height, 0);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            if (rgba[(y * width + x) * 4 + 3] == 0) {
                // Pixel x = 10 sets 0x20 in byte 1 of its row.
                mask[y * row_bytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
    }
    return mask;
}

}  // namespace quivo
