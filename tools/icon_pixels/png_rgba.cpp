#include "png_rgba.h"

#include <png.h>

namespace quivo::tools {

std::variant<RgbaImage, std::string> decode_png_rgba(std::span<const std::uint8_t> png) {
    if (png.size() < 8 || png_sig_cmp(png.data(), 0, 8) != 0) {
        return std::string("the image is not stored as PNG");
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        return std::string(image.message);
    }
    // The simplified reader's 8-bit formats are sRGB with straight alpha: exactly what a window
    // icon built from RGBA rows expects.
    image.format = PNG_FORMAT_RGBA;
    RgbaImage result;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr) == 0) {
        std::string reason = image.message;
        png_image_free(&image);
        return reason;
    }
    return result;
}

}  // namespace quivo::tools
