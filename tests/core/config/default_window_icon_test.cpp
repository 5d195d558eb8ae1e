// The build unpacks the default window icon from icons/icon.ico with libpng; the expectation was
// decoded from the same PNG by scripts/render-icons.py's own inflate-and-unfilter code, so a
// fault in either decoder, or a stale icon, shows as a difference.
#include "core/config/default_window_icon.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

constexpr std::array<std::uint8_t, 1024> kExpected = {
#include "default_window_icon_expected.inc"
};

TEST(DefaultWindowIcon, EqualsTheSixteenPixelImageOfTheIconFile) {
    const auto pixels = quivo::default_window_icon_rgba();
    ASSERT_EQ(pixels.size(), kExpected.size());
    for (std::size_t i = 0; i < kExpected.size(); i += 4) {
        const std::size_t pixel = i / 4;
        EXPECT_TRUE(pixels[i] == kExpected[i] && pixels[i + 1] == kExpected[i + 1] &&
                    pixels[i + 2] == kExpected[i + 2] && pixels[i + 3] == kExpected[i + 3])
            << "pixel (" << pixel % 16 << ", " << pixel / 16 << ")";
    }
}

}  // namespace
