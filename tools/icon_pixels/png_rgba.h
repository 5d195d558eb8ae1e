// Decoding a PNG image to straight 8-bit RGBA.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quivo::tools {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel, not premultiplied
};

// Returns the decoded image, or libpng's reason for refusing the data.
std::variant<RgbaImage, std::string> decode_png_rgba(std::span<const std::uint8_t> png);

}  // namespace quivo::tools
