// The one writer of what pages get: quoting that is safe inside a script, numbers in their
// shortest exact form (and null where JSON has none), records, values passed on as they came,
// and the answers settled in a document.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <rapidjson/document.h>

#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_answer.h"

namespace quivo {
namespace {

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
    answer.written(payload).end_list();
    EXPECT_EQ(answer.json(),
              R"([{"x":-10,"y":20},{"width":1920,"height":1080},{"name":"a","empty":[],)"
              R"("nothing":null},{"n":[1,2.5,{"deep":"x"}]},{"k":1}])");
    EXPECT_EQ(answer.answer().json, answer.json());
}

TEST(AnswerWriter, AnswersAreSettledInTheDocumentAsWritten) {
    EXPECT_EQ(settle_script(7, text_answer("ok")), R"(window.__QUIVO_DISPATCH__(7,"ok"))");
    EXPECT_EQ(settle_script(8, Error::message("bad \"x\"")),
              R"(window.__QUIVO_DISPATCH__(8,"bad \"x\""))");
    // Bytes as base64 (RFC 4648's vectors: every length of the last group), with their form.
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
    };
    for (const auto& c : bytes_cases) {
        EXPECT_EQ(settle_script(9, bytes_answer(c.bytes)),
                  "window.__QUIVO_DISPATCH__(9,\"" + c.base64 + "\",\"base64\")");
    }
    const HttpAnswer error = http_reply_answer(Error::message("bad \"x\""));
    EXPECT_EQ(error.status, 400);
    EXPECT_EQ(std::string(error.body.begin(), error.body.end()), R"("bad \"x\"")");
}

}  // namespace
}  // namespace quivo
