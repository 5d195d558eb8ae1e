// The landing page as a file: its form (ASCII only, LF, indentation, no final newline), the
// Russian texts its character references spell, and the remote address it opens, which must be
// the shell's own.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include "core/config/product_identity.h"

namespace {

// Binary mode keeps Windows from turning CRLF into LF, which would hide a wrong line ending from
// the form test. A file that cannot be opened yields an empty string, not an error.
// QUIVO_SOURCE_DIR must be a string literal, since it is joined to the path at compile time.
std::string read_landing_page() {
    std::ifstream in(QUIVO_SOURCE_DIR "/desktop-shell/index.html", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text between the first `open` after `from` and the next `close`; empty when absent.
std::string between(std::string_view page, std::string_view open, std::string_view close,
                    std::size_t from = 0) {
    const std::size_t start = page.find(open, from);
    if (start == std::string_view::npos) {
        return {};
    }
    // The search starts behind `open`, because `open` may itself contain `close`: the href pattern
    // ends in the same quote that closes the value.
    const std::size_t end = page.find(close, start + open.size());
    if (end == std::string_view::npos) {
        return {};
    }
    // For "<p>hi</p>" start is 0 and end is 5, so 5 - 0 - 3 = 2 characters are taken from offset
    // 3, giving "hi".
    return std::string(page.substr(start + open.size(), end - start - open.size()));
}

// Appends one code point as one to four bytes: the first byte tells the length, and each later
// byte carries six bits under the mark 0x80.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        // Shifts bind tighter than & and |, so no brackets are needed around them. For 1055
        // (0x41F) the bytes are 0xC0 | 0x10 = 0xD0 and 0x80 | 0x1F = 0x9F, the letter "П".
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// What a browser displays for a run of markup: tags dropped, decimal character references
// turned into UTF-8. Any other reference is left as written, so the comparison shows it.
std::string displayed_text(std::string_view markup) {
    std::string out;
    // The loop header does not advance i; every path through the body must move it forward.
    for (std::size_t i = 0; i < markup.size();) {
        if (markup[i] == '<') {
            const std::size_t end = markup.find('>', i);
            // A tag that is never closed swallows the rest of the markup.
            i = end == std::string_view::npos ? markup.size() : end + 1;
            continue;
        }
        if (markup.substr(i, 2) == "&#") {
            std::size_t j = i + 2;
            std::uint32_t code = 0;
            // The bound on code stops a long run of digits before it can overflow: the largest
            // value reachable is 0x10FFFF * 10 + 9, well within 32 bits.
            while (j < markup.size() && markup[j] >= '0' && markup[j] <= '9' && code < 0x110000) {
                code = code * 10 + static_cast<std::uint32_t>(markup[j] - '0');
                ++j;
            }
            // At least one digit and a closing semicolon are required, so "&#;" and "&#x41;" stay
            // as they are. For "&#1055;" at i = 0, j stops at 6 on the semicolon and i moves on to
            // 7.
            if (j > i + 2 && j < markup.size() && markup[j] == ';') {
                append_utf8(out, code);
                i = j + 1;
                continue;
            }
        }
        // A failed reference also ends up here: its "&" is copied alone and the rest follows byte
        // by byte.
        out += markup[i++];
    }
    return out;
}

TEST(LandingPage, IsSevenBitAsciiWithLfLinesAndFourSpaceIndentation) {
    const std::string page = read_landing_page();
    ASSERT_FALSE(page.empty()) << "desktop-shell/index.html is missing";
    for (std::size_t i = 0; i < page.size(); ++i) {
        const auto byte = static_cast<unsigned char>(page[i]);
        // Stops at the first bad byte, since a page saved in another encoding would otherwise
        // report thousands. Tabs and CR are refused here too, so the indentation check below needs
        // to count only spaces.
        ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F))
            << "byte " << static_cast<int>(byte) << " at offset " << i;
    }
    EXPECT_TRUE(page.starts_with("<!doctype html>\n<html lang=\"ru\">\n"));
    EXPECT_TRUE(page.ends_with("\n</html>")) << "the page ends with no newline after </html>";

    std::istringstream lines(page);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::size_t indent = line.find_first_not_of(' ');
        // This has to be fatal: on an empty line, line.back() below would be undefined.
        ASSERT_NE(indent, std::string::npos) << "blank line " << number;
        EXPECT_EQ(indent % 4, 0u) << "line " << number << ": " << line;
        EXPECT_NE(line.back(), ' ') << "trailing space on line " << number;
    }
}

TEST(LandingPage, OpensTheShellsRemoteAddressInAllThreePlaces) {
    const std::string page = read_landing_page();
    const std::string expected(quivo::kRemoteAppAddress);

    EXPECT_EQ(between(page, "<a class=\"link\" href=\"", "\""), expected);
    // The opening text is built from the expected address, so this check can pass only when the
    // href is right as well.
    EXPECT_EQ(between(page, "<a class=\"link\" href=\"" + expected + "\">", "</a>"), expected);
    EXPECT_EQ(between(page, "const target = \"", "\";"), expected);
    // The constant alone proves nothing; the script must also navigate to it.
    EXPECT_NE(page.find("window.location.assign(target);"), std::string::npos);

    // No other address hides anywhere in the page.
    std::size_t addresses = 0;
    for (std::size_t at = page.find("://"); at != std::string::npos;
         at = page.find("://", at + 3)) {
        ++addresses;
    }
    // The href, the link text and the script constant account for one "://" each.
    EXPECT_EQ(addresses, 3u);
}

TEST(LandingPage, CharacterReferencesSpellTheRussianTexts) {
    const std::string page = read_landing_page();
    // The search for body elements starts at <main>, so that similar text in the head cannot match
    // first. The title lies in the head and is searched from the beginning.
    const std::size_t body = page.find("<main>");
    ASSERT_NE(body, std::string::npos);

    struct Case {
        const char* element;
        // Owns its text because between() returns a temporary string; the other members point at
        // literals.
        std::string markup;
        std::string_view text;
    };
    const Case cases[] = {
        {"h1", between(page, "<h1>", "</h1>", body), "Подключение к Quivo"},
        {"p", between(page, "<p>", "</p>", body),
         "Приложение открывает веб-версию Quivo. Если после перехода снова появляется пустой "
         "экран, Windows/WebView не может установить HTTPS-соединение с сервером."},
        {"button", between(page, "<button id=\"openQuivo\" type=\"button\">", "</button>", body),
         "Открыть Quivo"},
        {"p.hint", between(page, "<p class=\"hint\">", "</p>", body),
         "Адрес: https://quivo.korvanex.io/quivo"},
        {"div.mark", between(page, "<div class=\"mark\">", "</div>", body), "q"},
        {"title", between(page, "<title>", "</title>"), "Quivo"},
    };
    for (const Case& c : cases) {
        // An element that is missing gives empty markup and fails here, as no expected text is
        // empty.
        EXPECT_EQ(displayed_text(c.markup), c.text) << c.element;
    }
}

}  // namespace
