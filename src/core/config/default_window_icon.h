// The icon of every window that sets none of its own: the 16-pixel image of icons/icon.ico,
// unpacked at build time.
#pragma once

#include <cstdint>
#include <span>

namespace quivo {

inline constexpr std::uint32_t kDefaultWindowIconSize = 16;

// 16 x 16 pixels, 8-bit straight RGBA, rows top to bottom: 1024 bytes.
std::span<const std::uint8_t> default_window_icon_rgba();

}  // namespace quivo
