// Base64 as raw byte answers travel by message: the standard alphabet with padding, appended
// after what the script already holds.
#include "core/base/base64.h"

#include <gtest/gtest.h>

#include <vector>

namespace quivo {
namespace {

TEST(Base64, WritesTheStandardTextsAfterWhatIsThere) {
    // RFC 4648's test vectors, and bytes that use the last digits of the alphabet.
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* text;
    } cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b'}, "Zm9vYg=="},
        {{'f', 'o', 'o', 'b', 'a'}, "Zm9vYmE="},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{0xFB, 0xFF, 0xBF}, "+/+/"},
        {{0x00, 0x00, 0x00, 0xFF}, "AAAA/w=="},
    };
    for (const auto& c : cases) {
        std::string script = "f(\"";
        append_base64(c.bytes, script);
        EXPECT_EQ(script, std::string("f(\"") + c.text) << c.text;
    }
}

}  // namespace
}  // namespace quivo
