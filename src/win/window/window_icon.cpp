#include "win/window/window_icon.h"

#include <vector>

#include "core/config/icon_image.h"

namespace quivo::win {

Result<UniqueIcon> create_window_icon(const WindowIcon& image) {
    const auto bgra = icon_pixels_as_bgra(image.width, image.height, image.rgba);
    if (!bgra) {
        return Error::message("the window icon is not a whole RGBA image");
    }
    // With 32-bit pixels the alpha channel decides; the mask serves where the system draws the
    // icon without it.
    const auto mask = icon_and_mask(image.width, image.height, image.rgba);
    if (!mask) {
        return Error::message("the window icon is not a whole RGBA image");
    }
    HICON icon = CreateIcon(GetModuleHandleW(nullptr), static_cast<int>(image.width),
                            static_cast<int>(image.height), 1, 32, mask->data(), bgra->data());
    if (icon == nullptr) {
        return last_win32_error().within("failed to create the window icon");
    }
    return UniqueIcon(icon);
}

}  // namespace quivo::win
