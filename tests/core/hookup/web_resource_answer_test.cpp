// Answers as the runtime takes them: reason phrases, header blocks, status, body and size
// limits.
#include "core/hookup/web_resource_answer.h"

#include <gtest/gtest.h>

#include <string>

#include "core/hookup/http_reason_phrase.h"

namespace quivo {
namespace {

// Pins down how an HttpAnswer becomes what the runtime takes: a status number, a reason phrase,
// one text holding the headers, and the body bytes. The phrase lookup and the header formatting
// are tested alone first, then together through to_web_resource_answer, whose Result must be
// checked before it is dereferenced. Formatting drops an unfit header silently instead of failing
// the answer. The tests share no state, so their order does not matter.
TEST(HttpReasonPhrase, StandardPhrasesAndOkForUnregisteredCodes) {
    const struct {
        int status;
        const char* phrase;
    } cases[] = {
        {200, "OK"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {304, "Not Modified"},
        {400, "Bad Request"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {413, "Content Too Large"},  // the answer to a body over the payload cap
        {418, "I'm a teapot"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {511, "Network Authentication Required"},
        // Codes without a registered phrase.
        {299, "OK"},
        {306, "OK"},
        {499, "OK"},
        {600, "OK"},
        {0, "OK"},
        {-1, "OK"},
    };
    for (const auto& c : cases) {
        // The status is streamed because every row fails on this same line; without it a wrong
        // phrase could not be traced to its code.
        EXPECT_EQ(http_reason_phrase(c.status), c.phrase) << c.status;
    }
}

TEST(HeaderBlock, OneLowerCaseLinePerHeaderInOrderEndedByLineFeed) {
    // X-Zeta stands before ACCESS-CONTROL-ALLOW-ORIGIN on purpose: a block sorted by name would
    // not match.
    const HeaderList headers = {
        {"Content-Type", "text/html"},
        {"X-Zeta", "1"},
        {"ACCESS-CONTROL-ALLOW-ORIGIN", "*"},
        {"x-empty", ""},
        {"X-Tab", "a\tb"},
    };
    // A header with an empty value still gets its line, with the space after the colon kept, and
    // the last line ends in a line feed like the others.
    EXPECT_EQ(header_block(headers),
              "content-type: text/html\n"
              "x-zeta: 1\n"
              "access-control-allow-origin: *\n"
              "x-empty: \n"
              "x-tab: a\tb\n");
    EXPECT_EQ(header_block({}), "");
}

TEST(HeaderBlock, LeavesOutHeadersThatCouldBreakTheirLine) {
    // The length 3 is needed for the value with the NUL: built from the pointer alone, the string
    // would end at "a", which is a good value. 0x1f and 0x80 are the bytes just outside the ASCII
    // range from space to DEL.
    const std::string unsafe_values[] = {
        std::string("a\rb"),  std::string("a\nx-injected: 1"), std::string("a\0b", 3),
        std::string("a\x7f"), std::string("caf\xc3\xa9"),      std::string("\x1f"),
        std::string("\x80"),
    };
    for (const std::string& value : unsafe_values) {
        EXPECT_FALSE(is_header_value_safe(value));
        // The bad header sits between two good ones, so the result shows both that it alone is
        // dropped and that formatting goes on after it.
        const HeaderList headers = {{"before", "1"}, {"bad", value}, {"after", "2"}};
        EXPECT_EQ(header_block(headers), "before: 1\nafter: 2\n");
    }
    // Names that are not field-name tokens are left out just the same.
    const std::string unsafe_names[] = {"", "a b", "a:b", "a\nb", "x-\xc3\xa9", "a\tb"};
    // The value "v" passes the value check, so only the name can be the reason the header is
    // dropped.
    for (const std::string& name : unsafe_names) {
        EXPECT_FALSE(is_header_name_safe(name));
        const HeaderList headers = {{"before", "1"}, {name, "v"}, {"after", "2"}};
        EXPECT_EQ(header_block(headers), "before: 1\nafter: 2\n");
    }
    // Every visible ASCII character and tab pass.
    std::string visible = "\t";
    // Stops at 0x7e because 0x7f (DEL) is refused. With the tab that makes 96 characters.
    for (char c = 0x20; c < 0x7f; ++c) {
        visible.push_back(c);
    }
    EXPECT_TRUE(is_header_value_safe(visible));
    EXPECT_TRUE(is_header_name_safe("!#$%&'*+-.^_`|~09azAZ"));
}

TEST(WebResourceAnswer, ConvertsStatusReasonHeadersAndBody) {
    HttpAnswer answer;
    answer.status = 500;
    answer.headers = {{"Access-Control-Allow-Origin", "http://app.localhost"},
                      {"Content-Type", "text/plain"}};
    const std::string text = "asset not found: x";
    answer.body.assign(text.begin(), text.end());

    const Result<WebResourceAnswer> converted = to_web_resource_answer(answer);
    // ASSERT rather than EXPECT: the lines below dereference the result, which holds no answer
    // after an error.
    ASSERT_TRUE(converted.ok()) << converted.error().text();
    EXPECT_EQ(converted->status, 500);
    EXPECT_EQ(converted->reason, "Internal Server Error");
    EXPECT_EQ(converted->header_block,
              "access-control-allow-origin: http://app.localhost\ncontent-type: text/plain\n");
    // Compares with the source after the conversion, so a conversion that emptied the caller's
    // body would fail here.
    EXPECT_EQ(converted->body, answer.body);

    // A status the registry does not name keeps its number and reads "OK".
    const Result<WebResourceAnswer> odd = to_web_resource_answer(HttpAnswer{299, {}, {}});
    ASSERT_TRUE(odd.ok());
    EXPECT_EQ(odd->status, 299);
    EXPECT_EQ(odd->reason, "OK");
    EXPECT_TRUE(odd->header_block.empty());
    EXPECT_TRUE(odd->body.empty());
}

TEST(WebResourceAnswer, BadRequestHasNoHeadersAndNoBody) {
    // Comes back as a plain answer and not a Result, so a caller can use it without an error path
    // of its own.
    const WebResourceAnswer bad = bad_request_answer();
    EXPECT_EQ(bad.status, 400);
    EXPECT_EQ(bad.reason, "Bad Request");
    EXPECT_TRUE(bad.header_block.empty());
    EXPECT_TRUE(bad.body.empty());
}

TEST(WebResourceAnswer, BodiesMustBeShorterThanFourGibibytes) {
    // The 1 is widened before the shift, since shifting a 32-bit int by 32 is undefined. The
    // largest body that fits is 4294967295 bytes, the highest number 32 bits can hold.
    constexpr std::uint64_t four_gib = std::uint64_t{1} << 32;
    EXPECT_TRUE(answer_body_fits(0));
    EXPECT_TRUE(answer_body_fits(four_gib - 1));
    EXPECT_FALSE(answer_body_fits(four_gib));
    // The low 32 bits of this size are zero, so a check made after narrowing to 32 bits would see
    // an empty body and let it through.
    EXPECT_FALSE(answer_body_fits(four_gib * 3));
}

}  // namespace
}  // namespace quivo
