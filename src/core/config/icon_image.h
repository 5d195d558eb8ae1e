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

}  // namespace quivo
