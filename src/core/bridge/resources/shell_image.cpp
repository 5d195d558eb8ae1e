#include "core/bridge/resources/shell_image.h"

#include <string>

namespace quivo {

Status check_image_size(std::uint64_t width, std::uint64_t height) {
    if (width == 0 || height == 0) {
        return Error::message("an image needs a width and a height of at least 1 pixel");
    }
    if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
        return Error::message("an image of " + std::to_string(width) + " x " +
                              std::to_string(height) + " pixels is larger than the " +
                              std::to_string(kMaxImagePixels) + " pixels the shell takes");
    }
    return success();
}

}  // namespace quivo
