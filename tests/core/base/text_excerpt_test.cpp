#include "core/base/text_excerpt.h"

#include <gtest/gtest.h>

#include "core/base/utf8_text.h"

namespace quivo {
namespace {

TEST(TextExcerpt, KeepsShortTextsAndCutsLongOnesOnACharacter) {
    const std::string two_byte = "\xD0\xB4";  // one character of two bytes
    struct Case {
        std::string text;
        std::string excerpt;
    } cases[] = {
        {"", ""},
        {std::string(kMaxExcerptBytes, 'a'), std::string(kMaxExcerptBytes, 'a')},
        {std::string(kMaxExcerptBytes + 1, 'a'),
         std::string(kMaxExcerptBytes, 'a') + "\xE2\x80\xA6"},
        // A character across the cut is left out whole; one that fits stays.
        {std::string(kMaxExcerptBytes - 1, 'a') + two_byte,
         std::string(kMaxExcerptBytes - 1, 'a') + "\xE2\x80\xA6"},
        {std::string(kMaxExcerptBytes - 2, 'a') + two_byte + "b",
         std::string(kMaxExcerptBytes - 2, 'a') + two_byte + "\xE2\x80\xA6"},
        // Bytes that are no UTF-8, as an undecoded address may hold, come out repaired.
        {"a\xFF", "a\xEF\xBF\xBD"},
        {std::string(kMaxExcerptBytes + 1, '\xFF'),
         [] {
             std::string repaired;
             for (std::size_t i = 0; i < kMaxExcerptBytes; ++i) {
                 repaired += "\xEF\xBF\xBD";
             }
             return repaired + "\xE2\x80\xA6";
         }()},
    };
    for (const Case& c : cases) {
        const std::string excerpt = text_excerpt(c.text);
        EXPECT_EQ(excerpt, c.excerpt) << c.text.size();
        EXPECT_TRUE(is_valid_utf8(excerpt)) << c.text.size();
    }
}

}  // namespace
}  // namespace quivo
