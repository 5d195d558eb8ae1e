// The one writer of what pages get: quoting that is safe inside a script, numbers in their
// shortest exact form (and null where JSON has none), records, values passed on as they came,
// and the answers settled in a document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_answer.h"

namespace quivo {
namespace {

// Checks the exact text produced for pages, from single values through nested records to the
// script or HTTP body that carries them. A value holds either JSON text or raw bytes, and the
// settling step turns either kind into a call on the page's dispatch function. Comparing whole
// strings pins down commas, escapes and number forms as well as content.
TEST(AnswerWriter, WritesPlainValuesInOneForm) {
    const struct {
        BridgeValue answer;
        std::string json;
    } cases[] = {
        {text_answer("Quivo"), R"("Quivo")"},
        {text_answer("a\"b\\c\n</script>"), R"("a\"b\\c\n</script>")"},
        {text_answer("Пётр"), "\"Пётр\""},
        {flag_answer(true), "true"},
        {flag_answer(false), "false"},
        {number_answer(1.5), "1.5"},
        {number_answer(1.0), "1.0"},
        {number_answer(1.0 / 3.0), "0.3333333333333333"},
        {number_answer(std::numeric_limits<double>::infinity()), "null"},
        {number_answer(std::nan("")), "null"},
        {integer_answer(-2147483648LL), "-2147483648"},
        {integer_answer(4294967295LL), "4294967295"},
        {BridgeValue{}, "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.answer.json, c.json);
        // Bytes must be unset here, since their presence marks a binary answer; even the default
        // value is the JSON null.
        EXPECT_FALSE(c.answer.bytes);
    }
    EXPECT_EQ(json_string("k<e>y\""), R"("k<e>y\"")");
    const BridgeValue bytes = bytes_answer({0, 255});
    EXPECT_EQ(bytes.bytes, (std::vector<std::uint8_t>{0, 255}));
}

TEST(AnswerWriter, WritesRecordsAndPassesValuesOn) {
    AnswerWriter answer;
    answer.begin_list();
    answer.point(-10, 20).size(1920, 1080);
    answer.begin_object().key("name").text("a").key("empty").begin_list().end_list();
    answer.key("nothing").null().end_object();
    rapidjson::Document page;
    page.Parse(R"({"n":[1,2.5,{"deep":"x"}]})");
    answer.value(page);
    // Text written once, then put into many answers.
    const std::string payload(
        AnswerWriter().begin_object().key("k").integer(1).end_object().json());
    // The payload is already JSON, so it goes in unquoted and {"k":1} stays an object. The writer
    // still places the comma before it.
    answer.written(payload).end_list();
    EXPECT_EQ(answer.json(),
              R"([{"x":-10,"y":20},{"width":1920,"height":1080},{"name":"a","empty":[],)"
              R"("nothing":null},{"n":[1,2.5,{"deep":"x"}]},{"k":1}])");
    EXPECT_EQ(answer.answer().json, answer.json());
}

// Base64 six bits at a time: the digits of many bytes another way.
std::string base64_bit_by_bit(const std::vector<std::uint8_t>& bytes) {
    constexpr std::string_view kDigits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string digits;
    std::uint32_t bits = 0;
    int held = 0;
    for (const std::uint8_t byte : bytes) {
        bits = (bits << 8) | byte;
        for (held += 8; held >= 6; held -= 6) {
            digits += kDigits[(bits >> (held - 6)) & 63];
        }
    }
    if (held > 0) {
        digits += kDigits[(bits << (6 - held)) & 63];
    }
    digits.append((4 - digits.size() % 4) % 4, '=');
    return digits;
}

// The script as the page receives it, whichever way the shell writes it: as UTF-8 text (the
// preview) or straight into UTF-16 (the shell), after what the text held already. `wide` is the
// UTF-16 form of a script beyond ASCII; an ASCII one is its own.
void expect_script(const SettleScript& script, const std::string& expected,
                   std::u16string_view wide = {}) {
    EXPECT_EQ(script.text(), expected);
    std::u16string expected_wide = u"kept";
    if (wide.empty()) {
        ASSERT_TRUE(std::all_of(expected.begin(), expected.end(),
                                [](char unit) { return static_cast<unsigned char>(unit) < 0x80; }));
        expected_wide.append(expected.begin(), expected.end());
    } else {
        expected_wide.append(wide);
    }
    std::u16string written = u"kept";
    ASSERT_TRUE(script.append_utf16(written)) << expected;
    EXPECT_TRUE(written == expected_wide) << expected;
}

TEST(AnswerWriter, AnswersAreSettledInTheDocumentAsWritten) {
    expect_script(SettleScript(7, text_answer("ok")), R"(window.__QUIVO_DISPATCH__(7,"ok"))");
    expect_script(SettleScript(8, Error::message("bad \"x\"")),
                  R"(window.__QUIVO_DISPATCH__(8,"bad \"x\""))");
    // Text beyond ASCII, and beyond the basic plane (a pair of surrogates), in a value and in an
    // error.
    expect_script(
        SettleScript(3, text_answer("Привет, 😀")), "window.__QUIVO_DISPATCH__(3,\"Привет, 😀\")",
        u"window.__QUIVO_DISPATCH__(3,\"\u041f\u0440\u0438\u0432\u0435\u0442, \xD83D\xDE00\")");
    expect_script(SettleScript(4, Error::message("нет файла «a»")),
                  "window.__QUIVO_DISPATCH__(4,\"нет файла «a»\")",
                  u"window.__QUIVO_DISPATCH__(4,\"\u043d\u0435\u0442 "
                  u"\u0444\u0430\u0439\u043b\u0430 \u00aba\u00bb\")");
    // Bytes as base64 (RFC 4648's vectors: every length of the last group), with their form.
    std::vector<std::uint8_t> many(3 * 1000 + 2);
    for (std::size_t at = 0; at < many.size(); ++at) {
        many[at] = static_cast<std::uint8_t>(at * 7);
    }
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string base64;
    } bytes_cases[] = {
        {{}, ""},
        {{'f'}, "Zg=="},
        {{'f', 'o'}, "Zm8="},
        {{'f', 'o', 'o'}, "Zm9v"},
        {{'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {{1, 0, 255, 254}, "AQD//g=="},
        {many, base64_bit_by_bit(many)},
    };
    for (const auto& c : bytes_cases) {
        expect_script(SettleScript(9, bytes_answer(c.bytes)),
                      "window.__QUIVO_DISPATCH__(9,\"" + c.base64 + "\",\"base64\")");
    }
    // A text that is not UTF-8 is not widened: the script is not run, and the text is unchanged.
    BridgeValue broken;
    broken.json = "\"\xC3(\"";
    std::u16string wide = u"kept";
    EXPECT_FALSE(SettleScript(5, broken).append_utf16(wide));
    EXPECT_TRUE(wide == u"kept");
    const HttpAnswer error = http_reply_answer(Error::message("bad \"x\""));
    EXPECT_EQ(error.status, 400);
    EXPECT_EQ(std::string(error.body.begin(), error.body.end()), R"("bad \"x\"")");
}

}  // namespace
}  // namespace quivo
