#include <gtest/gtest.h>

#include "core/content/file_key.h"
#include "core/content/local_origin.h"
#include "core/base/percent_decoding.h"
#include "core/base/utf8_text.h"
#include "core/config/product_identity.h"

namespace quivo {
namespace {

TEST(FileKey, NormalisesSeparatorsAndDotComponents) {
    const struct {
        std::string_view path;
        std::string_view key;
    } cases[] = {
        {"index.html", "/index.html"},
        {"/index.html", "/index.html"},
        {"docs\\a.html", "/docs/a.html"},
        {"a//b/./c", "/a/b/c"},
        {"", "/"},
        {"/", "/"},
        {"./", "/"},
        {"a/b/", "/a/b"},
        {"../x", "/../x"},
        {"a/../b", "/a/../b"},
        {"\\\\a\\.\\b", "/a/b"},
        {"..", "/.."},
        {".hidden", "/.hidden"},
        {"INDEX.HTML", "/INDEX.HTML"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(file_key(c.path), c.key) << "path: " << c.path;
    }
}

TEST(PercentDecoding, DecodesHexPairsAndKeepsStrayPercentSigns) {
    const struct {
        std::string_view text;
        std::string_view decoded;
    } cases[] = {
        {"index%2Ehtml", "index.html"},
        {"index%2ehtml", "index.html"},
        {"%2e%2e/x", "../x"},
        {"a%20b", "a b"},
        {"%", "%"},
        {"%4", "%4"},
        {"%zz", "%zz"},
        {"100%", "100%"},
        {"%25%32%30", "%20"},  // decoded once only
        {"%D0%B4", "\xD0\xB4"},
        {"plain", "plain"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percent_decode_utf8(c.text), c.decoded) << "text: " << c.text;
    }
}

TEST(PercentDecoding, InvalidUtf8BecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string_view text;
        std::string decoded;
    } cases[] = {
        {"%FF", fffd},
        {"a%C3", "a" + fffd},
        {"%C3%28", fffd + "("},
        {"%E2%82", fffd},                             // one truncated sequence, one replacement
        {"%ED%A0%80", fffd + fffd + fffd},            // surrogate: each byte replaced
        {"%F4%90%80%80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"%C0%AF", fffd + fffd},                      // overlong
        {"%F0%9F%98%80", "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percent_decode_utf8(c.text), c.decoded) << "text: " << c.text;
    }
}

TEST(Utf8Text, ValidTextPassesUnchanged) {
    const std::string text = "<p>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE2\x82\xAC</p>";
    EXPECT_TRUE(is_valid_utf8(text));
    EXPECT_EQ(repair_utf8(text), text);
    EXPECT_FALSE(is_valid_utf8("\x80"));
    EXPECT_EQ(repair_utf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

// Long ASCII runs are checked in blocks; what lies in or across a block must still count.
TEST(Utf8Text, LongTextIsCheckedToTheLastByte) {
    const std::string run(1000, 'a');
    const std::string across = std::string(255, 'a') + "\xD0\xB4" + std::string(300, 'a');
    EXPECT_TRUE(is_valid_utf8(across));
    EXPECT_EQ(repair_utf8(across), across);
    EXPECT_FALSE(is_valid_utf8(run + "\xFF" + run));
    EXPECT_EQ(repair_utf8(run + "\xFF" + run), run + "\xEF\xBF\xBD" + run);
    EXPECT_EQ(repair_utf8(run + run + "\xC3"), run + run + "\xEF\xBF\xBD");
}

TEST(LocalOrigin, AddressesOfTheContentScheme) {
    const std::string word(kContentScheme);
    const std::string origin = "http://" + word + ".localhost";
    EXPECT_EQ(local_origin(word, false), origin);
    EXPECT_EQ(local_origin(word, true), "https://" + word + ".localhost");
    EXPECT_EQ(first_address("index.html", word, false), origin + "/");
    EXPECT_EQ(first_address("index.html", word, true), "https://" + word + ".localhost/");
    EXPECT_EQ(first_address("docs/a.html", word, false), origin + "/docs/a.html");
    EXPECT_EQ(first_address("/b.html", word, false), origin + "/b.html");
    EXPECT_EQ(first_address("https://example.org/x", word, false), "https://example.org/x");

    const std::string bridge(kBridgeScheme);
    const std::string_view words[] = {kContentScheme, kBridgeScheme};
    EXPECT_EQ(to_local_origin_form(word + "://localhost/a.html?x=1", words, false),
              origin + "/a.html?x=1");
    EXPECT_EQ(to_local_origin_form(bridge + "://localhost/cmd", words, true),
              "https://" + bridge + ".localhost/cmd");
    EXPECT_EQ(to_local_origin_form(origin + "/", words, false), origin + "/");
    EXPECT_EQ(to_local_origin_form(word + "x://localhost/", words, false), word + "x://localhost/");
}

}  // namespace
}  // namespace quivo
