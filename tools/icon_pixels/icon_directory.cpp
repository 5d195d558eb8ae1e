/*
 * Turns the bytes of an icon file into a list of image sizes and views of their data, without
 * copying or decoding that data. read_icon_directory checks the header, then the room for all
 * entries, then each entry's range, and one bad entry rejects the whole file. The spans it returns
 * are valid only as long as the caller's buffer.
 */
#include "icon_directory.h"

namespace quivo::tools {
namespace {

constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kEntrySize = 16;

// Little-endian: the bytes 01 00 give 1. Neither reader checks bounds, so callers must compare
// sizes first.
std::uint16_t read_u16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t read_u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

}  // namespace

std::variant<std::vector<IconImage>, std::string> read_icon_directory(
    std::span<const std::uint8_t> file) {
    if (file.size() < kHeaderSize || read_u16(file, 0) != 0 || read_u16(file, 2) != 1) {
        return std::string("not an icon file (no ICONDIR header of type 1)");
    }
    const std::size_t count = read_u16(file, 4);
    if (count == 0) {
        return std::string("the icon file holds no images");
    }
    // Two images need 6 + 2 * 16 = 38 bytes. Once this holds, the loop can read the entry fields
    // unchecked.
    if (file.size() < kHeaderSize + count * kEntrySize) {
        return std::string("the icon directory is cut short");
    }
    std::vector<IconImage> images;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kHeaderSize + i * kEntrySize;
        const std::size_t length = read_u32(file, entry + 8);
        const std::size_t offset = read_u32(file, entry + 12);
        // The offset is tested first so that the subtraction cannot wrap. In a 100-byte file,
        // offset 90 leaves 10 bytes, so a length of 20 is refused.
        if (offset > file.size() || length > file.size() - offset || length == 0) {
            return "image " + std::to_string(i + 1) + " lies outside the file";
        }
        IconImage image;
        image.width = file[entry] == 0 ? 256 : file[entry];
        image.height = file[entry + 1] == 0 ? 256 : file[entry + 1];
        image.bytes = file.subspan(offset, length);
        images.push_back(image);
    }
    return images;
}

std::optional<IconImage> find_icon_image(const std::vector<IconImage>& images, int size) {
    for (const IconImage& image : images) {
        if (image.width == size && image.height == size) {
            return image;
        }
    }
    return std::nullopt;
}

}  // namespace quivo::tools
