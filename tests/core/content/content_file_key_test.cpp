// Keys of embedded files: separators and dot components normalised, percent decoding, and the
// addresses of the local origin.
#include <gtest/gtest.h>

#include "core/base/percent_decoding.h"
#include "core/base/utf8_text.h"
#include "core/config/product_identity.h"
#include "core/content/file_key.h"
#include "core/content/local_origin.h"

namespace quivo {
namespace {

// A key is "/" followed by the path's components joined with single slashes. Backslashes separate
// like slashes, and empty and "." components drop out, so "\\a\.\b" splits into "", "", "a", ".",
// "b" and becomes "/a/b". ".." is kept as an ordinary component and never climbs: "a/../b" stays
// "/a/../b" instead of turning into "/b". Case and a leading dot in a name are kept, and a path
// without components gives "/".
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

// A "%" is decoded only when two hex digits of either case follow it; otherwise it stays in the
// text as it is. Decoding is a single pass: "%25%32%30" yields the three characters "%20", which
// are not decoded again into a space.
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

// Escapes become bytes first, and the bytes are then read as UTF-8. In "%C3%28" the byte C3 needs
// a continuation byte and 28 is not one, so C3 alone is replaced and "(" survives.
TEST(PercentDecoding, InvalidUtf8BecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string_view text;
        // Owns its text, unlike the input beside it: several rows build the value by
        // concatenation, and a view of such a temporary would dangle once the table is
        // initialised.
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
    // A continuation byte with no lead byte before it.
    EXPECT_FALSE(is_valid_utf8("\x80"));
    // The explicit length 3 keeps the zero byte in both values; built from the bare literal they
    // would stop after "a". A zero byte is valid UTF-8 and must neither end the text nor be
    // replaced.
    EXPECT_EQ(repair_utf8(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

// Long ASCII runs are checked in blocks; what lies in or across a block must still count.
TEST(Utf8Text, LongTextIsCheckedToTheLastByte) {
    const std::string run(1000, 'a');
    // The two-byte letter sits at offsets 255 and 256, so it straddles a block boundary for every
    // power-of-two block size up to 256.
    const std::string across = std::string(255, 'a') + "\xD0\xB4" + std::string(300, 'a');
    EXPECT_TRUE(is_valid_utf8(across));
    EXPECT_EQ(repair_utf8(across), across);
    EXPECT_FALSE(is_valid_utf8(run + "\xFF" + run));
    EXPECT_EQ(repair_utf8(run + "\xFF" + run), run + "\xEF\xBF\xBD" + run);
    // The lone lead byte is the very last one, at offset 2000, so a check that stopped after the
    // last full block or ignored an unfinished tail would miss it.
    EXPECT_EQ(repair_utf8(run + run + "\xC3"), run + run + "\xEF\xBF\xBD");
}

// Text that ends inside a sequence, as a view into a longer buffer whose next bytes would
// complete it: the view's end ends the text, wherever the ASCII run before it is checked.
TEST(Utf8Text, TextCutShortInsideASequenceEndsThere) {
    const std::string fffd = "\xEF\xBF\xBD";
    // The different lengths move the cut sequence: near the start, just before an eight-byte
    // boundary, and behind a long ASCII run.
    for (const std::string& before :
         {std::string("ab"), std::string(7, 'a'), std::string(300, 'a')}) {
        const std::string buffer = before + "\xF0\x9F\x98\x80" + "cd";
        for (std::size_t cut = 1; cut < 4; ++cut) {
            // The view ends after one, two or three of the four bytes, while the buffer behind it
            // still holds the rest. Reading past the view's end would find a complete character
            // and wrongly accept the text.
            const std::string_view text(buffer.data(), before.size() + cut);
            SCOPED_TRACE(std::to_string(before.size()) + " + " + std::to_string(cut));
            EXPECT_FALSE(is_valid_utf8(text));
            // However many bytes of the unfinished sequence are left, they give a single
            // replacement, because together they are a valid beginning.
            EXPECT_EQ(repair_utf8(text), before + fffd);
        }
        const std::string_view whole(buffer.data(), before.size() + 4);
        EXPECT_TRUE(is_valid_utf8(whole));
        EXPECT_EQ(repair_utf8(whole), whole);
    }
    const std::string two = "x\xC3\xA9";
    EXPECT_FALSE(is_valid_utf8(std::string_view(two.data(), 2)));
    EXPECT_EQ(repair_utf8(std::string_view(two.data(), 2)), "x" + fffd);
    // The view covers only "%C3", although "%A9" follows in the literal. The decoder has to
    // respect the view's end as well, which leaves a lone lead byte.
    EXPECT_EQ(percent_decode_utf8(std::string_view("%C3%A9", 3)), fffd);
}

// Overlong forms, surrogates and code points above U+10FFFF are invalid, each byte that cannot
// start or continue a sequence replaced on its own; the first valid forms next to them pass.
TEST(Utf8Text, OverlongFormsAndOtherBoundsAreInvalid) {
    const struct {
        std::string_view bytes;
        int replacements;  // 0: valid
    } cases[] = {
        {"\xC0\x80", 2},         {"\xC1\xBF", 2},         {"\xC2\x80", 0},
        {"\xE0\x80\x80", 3},     {"\xE0\x9F\xBF", 3},     {"\xE0\xA0\x80", 0},
        {"\xF0\x80\x80\x80", 4}, {"\xF0\x8F\xBF\xBF", 4}, {"\xF0\x90\x80\x80", 0},
        {"\xED\xA0\x80", 3},     {"\xED\x9F\xBF", 0},     {"\xF4\x8F\xBF\xBF", 0},
        {"\xF4\x90\x80\x80", 4}, {"\xF5\x80\x80\x80", 4}, {"\xFF", 1},
    };
    const std::string run(300, 'a');
    for (const auto& c : cases) {
        std::string expected;
        for (int i = 0; i < c.replacements; ++i) {
            expected += "\xEF\xBF\xBD";
        }
        // A valid row must come back byte for byte, so its expected text is the input itself.
        if (c.replacements == 0) {
            expected = std::string(c.bytes);
        }
        // The same bytes in the middle of a long text, at offset 300, must be judged and replaced
        // exactly as they are alone, with both ASCII runs intact.
        const std::string long_text = run + std::string(c.bytes) + run;
        // Printed in escaped form, since many rows are not valid UTF-8 and would garble the test
        // output.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(is_valid_utf8(c.bytes), c.replacements == 0);
        EXPECT_EQ(repair_utf8(c.bytes), expected);
        EXPECT_EQ(is_valid_utf8(long_text), c.replacements == 0);
        EXPECT_EQ(repair_utf8(long_text), run + expected + run);
    }
}

TEST(LocalOrigin, AddressesOfTheContentScheme) {
    const std::string word(kContentWord);
    const std::string origin = "http://" + word + ".localhost";
    EXPECT_EQ(local_origin(word, false), origin);
    EXPECT_EQ(local_origin(word, true), "https://" + word + ".localhost");
    EXPECT_EQ(first_address("index.html", word, false), origin + "/");
    EXPECT_EQ(first_address("index.html", word, true), "https://" + word + ".localhost/");
    EXPECT_EQ(first_address("docs/a.html", word, false), origin + "/docs/a.html");
    EXPECT_EQ(first_address("/b.html", word, false), origin + "/b.html");
    EXPECT_EQ(first_address("https://example.org/x", word, false), "https://example.org/x");

    const std::string bridge(kBridgeWord);
    const std::string_view words[] = {kContentWord, kBridgeWord};
    EXPECT_EQ(to_local_origin_form(word + "://localhost/a.html?x=1", words, false),
              origin + "/a.html?x=1");
    EXPECT_EQ(to_local_origin_form(bridge + "://localhost/cmd", words, true),
              "https://" + bridge + ".localhost/cmd");
    // An address already in origin form passes through, so converting twice does no harm.
    EXPECT_EQ(to_local_origin_form(origin + "/", words, false), origin + "/");
    // The whole scheme has to equal a listed word; one that merely begins with it is left
    // unchanged.
    EXPECT_EQ(to_local_origin_form(word + "x://localhost/", words, false), word + "x://localhost/");
}

}  // namespace
}  // namespace quivo
