// The window's small icon as the system holds it: its monochrome mask, which the system uses
// wherever it draws the icon without the alpha channel.
#include "win/window/window_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quivo::win {
namespace {

TEST(WindowIcon, TheMaskIsSetWhereAlphaIsZeroAndClearElsewhere) {
    // 16 x 16, transparent along the border and on the main diagonal, opaque or half opaque
    // everywhere else.
    constexpr int kSize = 16;
    std::vector<std::uint8_t> rgba(kSize * kSize * 4, 0x80);
    const auto transparent = [](int x, int y) {
        return x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1 || x == y;
    };
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            rgba[(y * kSize + x) * 4 + 3] = transparent(x, y) ? 0 : (x < 8 ? 255 : 1);
        }
    }
    auto icon = create_window_icon(WindowIcon{kSize, kSize, rgba});
    ASSERT_TRUE(icon) << icon.error().describe();

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.value().get(), &info));
    BITMAP mask{};
    ASSERT_EQ(GetObjectW(info.hbmMask, sizeof mask, &mask), static_cast<int>(sizeof mask));
    EXPECT_EQ(mask.bmBitsPixel, 1);
    EXPECT_EQ(mask.bmWidth, kSize);
    ASSERT_EQ(mask.bmHeight, kSize) << "a colour icon's mask is the AND mask alone";
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(mask.bmWidthBytes) * kSize);
    ASSERT_EQ(GetBitmapBits(info.hbmMask, static_cast<LONG>(bits.size()), bits.data()),
              static_cast<LONG>(bits.size()));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool set = (bits[y * mask.bmWidthBytes + x / 8] & (0x80 >> (x % 8))) != 0;
            EXPECT_EQ(set, transparent(x, y)) << "pixel " << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace quivo::win
