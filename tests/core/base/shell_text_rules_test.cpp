// Small rules of the shell's own texts and images: window labels, icon pixels and masks, and
// the dark-mode calls each Windows build gets.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/base/z85.h"
#include "core/config/icon_image.h"
#include "core/config/system_version.h"
#include "core/config/window_label.h"

namespace quivo {
namespace {

TEST(Z85, EncodesTheReferenceVectorAndSixteenByteKeys) {
    const std::array<std::uint8_t, 8> hello{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
    EXPECT_EQ(encode_z85(hello), "HelloWorld");

    const std::array<std::uint8_t, 16> zeros{};
    EXPECT_EQ(encode_z85(zeros), "00000000000000000000");
    std::array<std::uint8_t, 16> ones;
    ones.fill(0xFF);
    // Each group of four bytes is encoded on its own into five characters, so sixteen equal bytes
    // give the same five characters four times.
    EXPECT_EQ(encode_z85(ones), "%nSc0%nSc0%nSc0%nSc0");  // 2^32 - 1 in base 85
    EXPECT_EQ(encode_z85({}), "");
}

TEST(Z85, RefusesLengthsThatAreNotAMultipleOfFour) {
    const std::array<std::uint8_t, 5> five{1, 2, 3, 4, 5};
    // Five bytes are one group and a remainder, three are less than a group. Neither is padded or
    // cut; there is no result at all.
    EXPECT_FALSE(encode_z85(five));
    EXPECT_FALSE(encode_z85(std::span(five).first(3)));
}

TEST(WindowLabel, AcceptsOnlyTheAllowedCharacters) {
    for (const char* label : {"main", "Main-2", "a/b:c_d", "0"}) {
        EXPECT_TRUE(is_valid_window_label(label)) << label;
    }
    // Letters outside ASCII are refused, and so is a backslash although `/` is allowed. The
    // trailing newline catches a check that overlooks the end of the text.
    for (const char* label : {"", "main window", "main.", "m\xC3\xA4in", "a\\b", "main\n"}) {
        EXPECT_FALSE(is_valid_window_label(label)) << label;
    }
}

TEST(IconImage, ReordersRgbaToBgraAndRefusesMalformedImages) {
    const std::vector<std::uint8_t> two_pixels{1, 2, 3, 4, 5, 6, 7, 8};
    // The first and third bytes of each pixel change places and alpha stays: 1, 2, 3, 4 becomes 3,
    // 2, 1, 4. Both shapes give the same bytes, so rows are neither padded nor reordered.
    EXPECT_EQ(icon_pixels_as_bgra(2, 1, two_pixels),
              (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
    EXPECT_EQ(icon_pixels_as_bgra(1, 2, two_pixels),
              (std::vector<std::uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));

    EXPECT_FALSE(icon_pixels_as_bgra(0, 2, two_pixels));                      // zero width
    EXPECT_FALSE(icon_pixels_as_bgra(2, 0, two_pixels));                      // zero height
    EXPECT_FALSE(icon_pixels_as_bgra(2, 2, two_pixels));                      // too few pixels
    EXPECT_FALSE(icon_pixels_as_bgra(1, 1, two_pixels));                      // too many pixels
    EXPECT_FALSE(icon_pixels_as_bgra(2, 1, std::span(two_pixels).first(7)));  // not whole pixels
}

TEST(IconImage, MaskBitsAreSetExactlyWhereAlphaIsZero) {
    // 17 x 2: a row needs 3 bits' bytes and pads to 4 (two 16-bit words). Row 0 is transparent
    // at x = 0, 7, 8 and 16; row 1 only at x = 9, with alpha 1 (barely visible) at x = 10.
    constexpr std::uint32_t kWidth = 17;
    // Every pixel starts opaque, so only the alphas cleared below can set mask bits.
    std::vector<std::uint8_t> rgba(kWidth * 2 * 4, 0xFF);
    const auto alpha = [&](std::uint32_t x, std::uint32_t y) -> std::uint8_t& {
        // Alpha is the fourth byte of a pixel: x = 9, y = 1 is pixel 26, so its alpha is byte 107.
        return rgba[(y * kWidth + x) * 4 + 3];
    };
    for (std::uint32_t x : {0u, 7u, 8u, 16u}) {
        alpha(x, 0) = 0;
    }
    alpha(9, 1) = 0;
    alpha(10, 1) = 1;
    // The leftmost pixel takes the highest bit. In row 0, x = 0 and 7 give 0x81, x = 8 gives 0x80,
    // x = 16 gives 0x80, and a zero byte pads the row. In row 1, x = 9 gives 0x40 in the second
    // byte, and x = 10 sets nothing because its alpha is not zero.
    EXPECT_EQ(icon_and_mask(kWidth, 2, rgba),
              (std::vector<std::uint8_t>{0x81, 0x80, 0x80, 0x00, 0x00, 0x40, 0x00, 0x00}));

    const std::vector<std::uint8_t> clear_pixel{9, 9, 9, 0};
    // One pixel needs one byte, and the row is padded to two.
    EXPECT_EQ(icon_and_mask(1, 1, clear_pixel), (std::vector<std::uint8_t>{0x80, 0x00}));
    EXPECT_FALSE(icon_and_mask(2, 1, clear_pixel));
    EXPECT_FALSE(icon_and_mask(0, 1, clear_pixel));
}

TEST(SystemVersion, ChoosesTheDarkModeCallsByBuild) {
    struct Case {
        SystemVersion version;
        bool dark_mode;
        bool preferred_app_mode;
        std::uint32_t caption_attribute;
        bool suggested_rect;
    };
    // Neighbouring builds such as 18361 and 18362 pin down where an answer changes. The last row
    // has the build of the one before it but version 10.1, and only the dark-mode support differs:
    // the other answers go by the build number.
    const std::vector<Case> cases = {
        {{6, 1, 7601}, false, false, 19, false},    // Windows 7
        {{10, 0, 17134}, false, false, 19, false},  // before dark mode
        {{10, 0, 17763}, true, false, 19, false},  {{10, 0, 18361}, true, false, 19, false},
        {{10, 0, 18362}, true, true, 19, false},   {{10, 0, 18986}, true, true, 20, false},
        {{10, 0, 22000}, true, true, 20, true},   // Windows 11
        {{10, 1, 22000}, false, true, 20, true},  // not a 10.0 system
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.build);
        EXPECT_EQ(supports_dark_mode(c.version), c.dark_mode);
        EXPECT_EQ(uses_preferred_app_mode(c.version), c.preferred_app_mode);
        EXPECT_EQ(dark_caption_attribute(c.version), c.caption_attribute);
        EXPECT_EQ(takes_suggested_dpi_rect(c.version), c.suggested_rect);
    }
}

}  // namespace
}  // namespace quivo
