// The directory of an .ico file: which images it holds and where their bytes are.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace quivo::tools {

struct IconImage {
    int width = 0;  // pixels; the directory writes 256 as 0
    int height = 0;
    std::span<const std::uint8_t> bytes;  // PNG or bitmap data, inside the file's buffer
};

// Reads the ICONDIR header and its entries; every entry's bytes must lie inside the file.
// Returns the images, or the reason the file is no icon.
std::variant<std::vector<IconImage>, std::string> read_icon_directory(
    std::span<const std::uint8_t> file);

// The first square image of the given size.
std::optional<IconImage> find_icon_image(const std::vector<IconImage>& images, int size);

}  // namespace quivo::tools
