// The package's icon files as Windows and the bundle expect them: icon.ico with the seven sizes in
// order, each stored as PNG, and the separate PNG files, all 8-bit RGBA without interlacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Binary mode keeps Windows from translating line-end bytes inside the images. A file that cannot
// be opened gives an empty result and no exception, so callers have to check the size.
Bytes read_icon_file(const std::string& name) {
    std::ifstream in(QUIVO_SOURCE_DIR "/icons/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Reads up to four bytes, last one first, so each earlier byte lands below it: the bytes 10 02
// (hex) give 0x0210. Reading past the end throws and fails the test.
std::uint32_t little_endian(const Bytes& bytes, std::size_t at, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

std::uint32_t big_endian_u32(const Bytes& bytes, std::size_t at) {
    // The first byte is widened to unsigned before the shift, since 24 places could push it into
    // the sign bit of an int. The other three stay below bit 24.
    return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 |
           bytes.at(at + 2) << 8 | bytes.at(at + 3);
}

// Checks the PNG header of `png` against a square RGBA image of `size` pixels.
void expect_rgba_png(const Bytes& png, std::uint32_t size, const std::string& what) {
    static const Bytes kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 33 bytes are the 8-byte signature and the whole IHDR chunk: 4 of length, 4 of type, 13 of
    // data and 4 of checksum. The indexes below rely on this. A failure leaves this helper, but
    // the calling test goes on with its next image.
    ASSERT_GE(png.size(), 33u) << what;
    EXPECT_TRUE(std::equal(kSignature.begin(), kSignature.end(), png.begin())) << what;
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << what;
    EXPECT_EQ(big_endian_u32(png, 16), size) << what << " width";
    EXPECT_EQ(big_endian_u32(png, 20), size) << what << " height";
    EXPECT_EQ(png[24], 8) << what << " bit depth";
    EXPECT_EQ(png[25], 6) << what << " colour type (6 is RGBA)";
    EXPECT_EQ(png[28], 0) << what << " interlace method";
}

TEST(IconFiles, IcoHoldsTheSevenSizesInOrderEachAsRgbaPng) {
    const Bytes ico = read_icon_file("icon.ico");
    ASSERT_GE(ico.size(), 6u) << "icons/icon.ico is missing";
    EXPECT_EQ(little_endian(ico, 0, 2), 0u);
    EXPECT_EQ(little_endian(ico, 2, 2), 1u) << "type 1 is an icon";
    const std::uint32_t sizes[] = {16, 24, 32, 48, 64, 128, 256};
    ASSERT_EQ(little_endian(ico, 4, 2), std::size(sizes));
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        // The directory starts after the 6-byte header with 16 bytes per image, so the second
        // image's entry is at 22.
        const std::size_t entry = 6 + 16 * i;
        const std::uint32_t size = sizes[i];
        const std::string what =
            "image " + std::to_string(i + 1) + " (" + std::to_string(size) + " px)";
        // The directory has one byte per side, so 256 does not fit and is stored as 0, which the
        // remainder yields.
        EXPECT_EQ(ico.at(entry), size % 256) << what << ": 0 stands for 256";
        EXPECT_EQ(ico.at(entry + 1), size % 256) << what;
        EXPECT_EQ(little_endian(ico, entry + 4, 2), 1u) << what << " planes";
        EXPECT_EQ(little_endian(ico, entry + 6, 2), 32u) << what << " bits per pixel";
        const std::uint32_t length = little_endian(ico, entry + 8, 4);
        const std::uint32_t offset = little_endian(ico, entry + 12, 4);
        // The sum is made in 64 bits so that a damaged offset cannot wrap round and seem to fit.
        // It must hold before the range is copied out of the file.
        ASSERT_LE(std::uint64_t{offset} + length, ico.size()) << what;
        expect_rgba_png(Bytes(ico.begin() + offset, ico.begin() + offset + length), size, what);
    }
}

TEST(IconFiles, BundlePngsHaveTheirNamedSizes) {
    // The "@2x" image has twice the side in its name, 256 pixels for 128.
    const struct {
        const char* name;
        std::uint32_t size;
    } files[] = {
        {"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}, {"icon.png", 512}};
    for (const auto& file : files) {
        expect_rgba_png(read_icon_file(file.name), file.size, file.name);
    }
}

}  // namespace
