// The Windows programs' Brotli decoder gets its built-in dictionary from the packed copy before
// the first decoding, whichever entry point makes it. Each case runs in a fresh process (a death
// test that is expected to live), so that no earlier decoding has unpacked the dictionary.
#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "core/content/embedded_file_table.h"

namespace {

// "Information about the community, available for everyone in the world." compressed at quality
// 11: 28 bytes for 69 characters, most of them references to the built-in dictionary. A decoder
// without the dictionary rejects it.
constexpr std::uint8_t kDictionaryWords[] = {
    0x1b, 0x44, 0x00, 0xe0, 0x25, 0x5c, 0x60, 0x22, 0x07, 0x6e, 0xb5, 0x5d, 0xad, 0xf7,
    0xea, 0x45, 0xcb, 0xf9, 0x26, 0x72, 0x05, 0xb2, 0xe5, 0x0b, 0x99, 0x85, 0xd2, 0x00};
const std::string kText = "Information about the community, available for everyone in the world.";

void exit_with_whether(bool holds) {
    std::exit(holds ? 0 : 1);
}

TEST(BrotliDictionaryDeathTest, TheFirstStreamDecoderHasTheDictionary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const auto decoded = quivo::decode_brotli(kDictionaryWords, kText.size());
            exit_with_whether(decoded && std::string(decoded->begin(), decoded->end()) == kText);
        },
        testing::ExitedWithCode(0), "");
}

TEST(BrotliDictionaryDeathTest, TheFirstOneCallDecodingHasTheDictionary) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::uint8_t decoded[128];
            std::size_t size = sizeof decoded;
            const BrotliDecoderResult result =
                BrotliDecoderDecompress(sizeof kDictionaryWords, kDictionaryWords, &size, decoded);
            exit_with_whether(result == BROTLI_DECODER_RESULT_SUCCESS &&
                              std::string(decoded, decoded + size) == kText);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
