// Small image files written by the tests themselves, byte by byte, so that what a decoder must
// find in them is known exactly: PNG (stored, not compressed), BMP, ICO holding a PNG, and GIF
// with a transparent colour and a second frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quivo::test {

using Bytes = std::vector<std::uint8_t>;

// An 8-bit RGBA PNG of `rgba` (width * height * 4 bytes, rows top to bottom).
Bytes png_file(std::uint32_t width, std::uint32_t height, const Bytes& rgba);
// A 24-bit BMP, stored bottom-up as BMPs usually are; alpha is dropped.
Bytes bmp_file(std::int32_t width, std::int32_t height, const Bytes& rgba);
// An ICO with one image, stored as the PNG `png` of `width` x `height` pixels.
Bytes ico_file(std::uint32_t width, std::uint32_t height, const Bytes& png);
// A GIF of two frames of `width` x `height` pixels over a palette of four RGB colours; colour 3
// is transparent. Each frame lists one palette index per pixel.
Bytes gif_file(std::uint16_t width, std::uint16_t height, const Bytes& palette_rgb,
               const Bytes& first_frame, const Bytes& second_frame);

}  // namespace quivo::test
