// Turning a straight-alpha RGBA image into the pixel layout of a 32-bit native icon.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace quivo {

// The image's pixels reordered to BGRA, or nothing when the image is refused: a width or height
// of 0, a byte count that is not a multiple of 4, or a pixel count other than width x height.
std::optional<std::vector<std::uint8_t>> icon_pixels_as_bgra(std::uint32_t width,
                                                             std::uint32_t height,
                                                             std::span<const std::uint8_t> rgba);

// The monochrome AND mask of a native icon of that size: one bit per pixel, the most significant
// bit first, rows padded to 16 bits. A bit is set where the pixel's alpha is 0, so that where the
// system draws the icon without its alpha channel, transparent pixels stay transparent instead
// of black. Nothing for a refused image, as above.
std::optional<std::vector<std::uint8_t>> icon_and_mask(std::uint32_t width, std::uint32_t height,
                                                       std::span<const std::uint8_t> rgba);

}  // namespace quivo
