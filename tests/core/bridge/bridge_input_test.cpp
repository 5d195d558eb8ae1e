// Bad input on either transport gets one clear error answer and changes nothing; good input in
// its other forms (raw bytes, no payload) reaches the operation as sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge_fixture.h"
#include "core/bridge/bridge_call.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/json_reading.h"

namespace quivo {
namespace {

using testing::BridgeFixture;
using testing::kTestKey;
using testing::local_origin;

// Builds a complete, acceptable call; the tests then spoil one part of it. They reach headers by
// position, so the order is a contract: 0 origin, 1 callback, 2 error callback, 3 key, 4 content
// type, and after them the length and the id "1".
HttpRequest local_call(std::string name, std::string body, std::string type = "application/json") {
    HttpRequest request{"POST",
                        testing::call_address(name),
                        {{"origin", local_origin()},
                         {"quivo-callback", "7"},
                         {"quivo-error", "8"},
                         {"quivo-key", kTestKey},
                         {"content-type", std::move(type)}},
                        {}};
    // The body has to be in place before as_sent, which takes the announced length from its size
    // at that moment.
    request.body.assign(body.begin(), body.end());
    return testing::as_sent(request);
}

// Needed after a test changes the body of a finished request: otherwise the old length no longer
// fits and the call ends as a transport failure instead of reaching the check under test.
void set_length(HttpRequest& request) {
    for (auto& [name, value] : request.headers) {
        if (name == "quivo-length") {
            value = std::to_string(request.body.size());
        }
    }
}

// Parsing without exceptions turns a malformed body into a value that is not a string, so the test
// fails on the marker text rather than on a throw.
std::string error_of(const HttpAnswer& answer) {
    EXPECT_FALSE(answer.withheld);
    EXPECT_EQ(answer.status, 400);
    const auto text = nlohmann::json::parse(answer.body, nullptr, false);
    return text.is_string() ? text.get<std::string>() : "<not a JSON string>";
}

TEST(BridgeInput, BadHttpCallsGetOneErrorAnswerAndNothingElse) {
    struct Case {
        const char* what;
        HttpRequest request;
        const char* error;
    };
    // The spoiled headers are edited after the length was set, which is fine because the body
    // stays the same and the length still fits.
    HttpRequest callback_text = local_call("event:emit", "{\"event\":\"a\"}");
    callback_text.headers[1].second = "seven";
    HttpRequest callback_negative = local_call("event:emit", "{\"event\":\"a\"}");
    callback_negative.headers[2].second = "-8";
    // 4294967296 is 2 to the power of 32, one more than the largest unsigned 32-bit number, so a
    // reader that wrapped around would take it for callback 0.
    HttpRequest callback_huge = local_call("event:emit", "{\"event\":\"a\"}");
    callback_huge.headers[1].second = "4294967296";
    HttpRequest callback_doubled = local_call("event:emit", "{\"event\":\"a\"}");
    callback_doubled.headers.emplace_back("quivo-callback", "9");
    // Position 2 is quivo-error; the key and the remaining headers move down by one, which matters
    // to nothing further on.
    HttpRequest callback_missing = local_call("event:emit", "{\"event\":\"a\"}");
    callback_missing.headers.erase(callback_missing.headers.begin() + 2);
    // In "event%FFemit" the escape decodes to the byte FF, which occurs in no valid UTF-8 text.
    // The last two cases are well-formed calls that get as far as the event group and are refused
    // there, so its errors come back in the same form as those of the reader.
    const std::vector<Case> cases = {
        {"JSON body that is not JSON", local_call("event:emit", "{\"event\":"),
         "the call's payload is not valid JSON"},
        {"JSON body of bad UTF-8", local_call("event:emit", "\"\xff\""),
         "the call's payload is not valid JSON"},
        {"JSON with something after it", local_call("event:emit", "{} {}"),
         "the call's payload is not valid JSON"},
        {"callback as text", callback_text, "a callback number must be a number"},
        {"negative error callback", callback_negative, "a callback number must be a number"},
        {"callback past 32 bits", callback_huge, "a callback number must be a number"},
        {"two callback headers", callback_doubled,
         "the call needs exactly one quivo-callback header"},
        {"no error callback", callback_missing, "the call needs exactly one quivo-error header"},
        {"name of bad UTF-8", local_call("event%FFemit", "null"),
         "the call's operation name cannot be decoded"},
        {"empty name", local_call("", "null"), "the call's operation name cannot be decoded"},
        {"event name the group refuses", local_call("event:emit", "{\"event\":\"a b\"}"),
         "invalid argument \"event\": expected a name of letters, digits, '-', '/', ':' and '_'"},
        {"raw bytes to the event group",
         local_call("event:emit", "xyz", "application/octet-stream"),
         "the operation takes a JSON object of arguments, not raw bytes"},
    };
    // The cases share the call id "1" and the document 1. A dispatcher refuses an id it has
    // already run for a document, so each case gets a new one and its answer cannot depend on the
    // cases before it.
    for (const Case& c : cases) {
        BridgeFixture bridge;
        bridge.events->publish("a", "null");  // nobody listens yet
        EXPECT_EQ(error_of(bridge.dispatcher->answer_http(c.request, testing::main_caller())),
                  c.error)
            << c.what;
        EXPECT_TRUE(bridge.delivered.empty()) << c.what;
    }
}

// Without the header the result is empty, which equals none of the expected words, so a missing
// status shows up as a failed comparison.
std::string status_of(const HttpAnswer& answer) {
    for (const auto& [name, value] : answer.headers) {
        if (name == "quivo-status") {
            return value;
        }
    }
    return "";
}

// A body that is not as long as announced, whether cut or grown on the way, is a transport
// failure: the call is not run and its id stays unused, so the same call sent again whole runs.
TEST(BridgeInput, ABodyOfAnotherLengthThanAnnouncedIsNotRun) {
    // This text is 13 bytes long, so the cases announce 12, 14 and 0 while the body stays at 13.
    const std::string emit = "{\"event\":\"a\"}";
    struct Case {
        const char* what;
        std::string announced;
    };
    const Case cases[] = {
        {"body longer than announced", std::to_string(emit.size() - 1)},
        {"body shorter than announced", std::to_string(emit.size() + 1)},
        {"no body announced", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BridgeFixture bridge;
        HttpRequest request = local_call("event:emit", emit);
        for (auto& [name, value] : request.headers) {
            if (name == "quivo-length") {
                value = c.announced;
            }
        }
        const HttpAnswer lost = bridge.dispatcher->answer_http(request, testing::main_caller());
        EXPECT_EQ(lost.status, 400);
        EXPECT_EQ(status_of(lost), "transport");
        // Only the length is corrected, to 13; the id and the dispatcher are the same as before.
        // Had the first attempt used up the id, this one would be answered as a repeat instead of
        // with "ok".
        set_length(request);
        const HttpAnswer whole = bridge.dispatcher->answer_http(request, testing::main_caller());
        EXPECT_EQ(whole.status, 200);
        EXPECT_EQ(status_of(whole), "ok");
    }
}

TEST(BridgeInput, PayloadOverTheCapIsRefusedBeforeParsing) {
    BridgeFixture bridge;
    HttpRequest request = local_call("event:emit", "");
    // Spaces alone are not valid JSON either. Getting the size error and not the JSON error is
    // what shows that the size is judged first.
    request.body.assign(kMaxBridgePayloadBytes + 1, ' ');
    set_length(request);
    EXPECT_EQ(error_of(bridge.dispatcher->answer_http(request, testing::main_caller())),
              "the call's payload is larger than the shell accepts");
    // Exactly the cap is still allowed. The event text overwrites the first 13 bytes and the rest
    // stays spaces, which JSON permits after a value, so the payload is as large as it may be and
    // still valid.
    request.body.resize(kMaxBridgePayloadBytes);
    set_length(request);
    const std::string emit = "{\"event\":\"a\"}";
    std::copy(emit.begin(), emit.end(), request.body.begin());
    EXPECT_EQ(bridge.dispatcher->answer_http(request, testing::main_caller()).status, 200);
}

TEST(BridgeInput, PercentEncodedNamesAreDecodedAndRawBytesKeptAsSent) {
    // The explicit count of 3 is needed because the bytes begin with a zero, at which a plain C
    // string would end. The "%3A" in the name stands for the colon.
    const HttpRequest request =
        local_call("window%3Atitle", std::string("\x00\xff\x10", 3), "application/octet-stream");
    // The bytes of the result point into the body of the request, so the request is a named
    // variable that lives as long as the call read from it.
    auto call = read_http_call(request);
    ASSERT_TRUE(call) << call.error().text();
    EXPECT_EQ(call->name, "window:title");
    EXPECT_EQ(call->callback, 7u);
    EXPECT_EQ(call->error_callback, 8u);
    EXPECT_TRUE(call->binary);
    EXPECT_EQ(call->bytes.data(), request.body.data());  // not copied
    EXPECT_EQ(call->bytes.size(), 3u);

    // Nesting up to the bound is fine: an event's payload is written back as it came.
    BridgeFixture bridge;
    // The surrounding object is one level and the arrays add kMaxJsonNesting - 1, which together
    // come to exactly the bound.
    const std::string deep =
        "{\"event\":\"a\",\"payload\":" + std::string(kMaxJsonNesting - 1, '[') +
        std::string(kMaxJsonNesting - 1, ']') + "}";
    EXPECT_EQ(bridge.dispatcher->answer_http(local_call("event:emit", deep), testing::main_caller())
                  .status,
              200);

    // An empty JSON body counts as a call without arguments and gives null, whereas a body that
    // breaks off, such as the unfinished object in the first test, is an error.
    auto empty = read_http_call(local_call("event:emit", ""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->payload().IsNull());
}

TEST(BridgeInput, BadPostedCallsAnswerThroughTheErrorCallbackOrNotAtAll) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> script;
    };
    // Opens the object and ends in a comma, so the cases continue with further members and supply
    // the closing brace themselves.
    const std::string key = "{\"key\":\"" + kTestKey + "\",";
    // What decides between silence and an answer is whether an error callback number can be read.
    // Without one there is nowhere to send the error, so no script is made; with "error":2 the
    // message goes to callback 2. In the raw lists 256 does not fit in a byte, while 255 does and
    // so gets on to the group, which refuses raw bytes. The good call is the one settled through
    // callback 1.
    const std::vector<Case> cases = {
        {"not JSON", key + "\"cmd\":", std::nullopt},
        {"not an object", "[1,2]", std::nullopt},
        {"no error callback", key + "\"cmd\":\"event:emit\",\"callback\":1,\"call\":\"1\"}",
         std::nullopt},
        {"error callback as text",
         key + "\"cmd\":\"event:emit\",\"callback\":1,\"error\":\"2\",\"call\":\"1\"}",
         std::nullopt},
        {"callback as text",
         key + "\"cmd\":\"event:emit\",\"callback\":\"1\",\"error\":2,\"call\":\"1\"}",
         "window.__QUIVO_DISPATCH__(2,\"the call's callback is not a callback number\")"},
        {"negative callback",
         key + "\"cmd\":\"event:emit\",\"callback\":-1,\"error\":2,\"call\":\"1\"}",
         "window.__QUIVO_DISPATCH__(2,\"the call's callback is not a callback number\")"},
        {"no name", key + "\"callback\":1,\"error\":2,\"call\":\"1\"}",
         "window.__QUIVO_DISPATCH__(2,\"the call names no operation\")"},
        {"raw payload that is no list of bytes",
         key + "\"cmd\":\"event:emit\",\"callback\":1,\"error\":2,\"call\":\"1\",\"raw\":true,"
               "\"payload\":[1,256]}",
         "window.__QUIVO_DISPATCH__(2,\"the call's raw payload is not a list of bytes\")"},
        {"raw payload to the event group",
         key + "\"cmd\":\"event:emit\",\"callback\":1,\"error\":2,\"call\":\"1\",\"raw\":true,"
               "\"payload\":[1,255]}",
         "window.__QUIVO_DISPATCH__(2,\"the operation takes a JSON object of arguments, not raw "
         "bytes\")"},
        {"a good call",
         key + "\"cmd\":\"event:emit\",\"callback\":1,\"error\":2,\"call\":\"1\",\"payload\":"
               "{\"event\":\"e\"}}",
         "window.__QUIVO_DISPATCH__(1,null)"},
    };
    for (const Case& c : cases) {
        // A new dispatcher for each case, since they reuse the id "1".
        BridgeFixture bridge;
        EXPECT_EQ(testing::text_of_script(bridge.dispatcher->answer_posted(
                      c.text, local_origin() + "/", testing::main_caller())),
                  c.script)
            << c.what;
    }
}

}  // namespace
}  // namespace quivo
