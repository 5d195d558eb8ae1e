// An image the shell holds for a page: RGBA, 8 bits per channel, straight alpha, rows top to
// bottom, like the default window icon. Its size is capped so that no header can make the shell
// allocate without bound.
#pragma once

#include <cstdint>
#include <vector>

#include "core/base/result.h"
#include "core/bridge/resources/resource_table.h"

namespace quivo {

// The most pixels an image may have (8192 x 4096, 128 MiB of RGBA), and the longest side.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 25;
inline constexpr std::uint32_t kMaxImageSide = 32768;

struct ShellImage final : SharedResource {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Whether an image of `width` x `height` may be made: neither side 0, within the caps. Decoders
// check this against the header before they allocate.
Status check_image_size(std::uint64_t width, std::uint64_t height);

}  // namespace quivo
