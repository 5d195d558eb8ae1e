// What a page sends is bounded before the work it would cost: a call name longer than any
// operation's is not decoded and never echoed whole, an operation of small arguments takes a
// small payload, a payload nests at most so deep, and a body is read only to its announced
// length and one byte more.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "bridge_fixture.h"
#include "core/base/text_excerpt.h"
#include "core/bridge/bridge_answer.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/json_reading.h"

namespace quivo {
namespace {

using testing::BridgeFixture;
using testing::kTestKey;

const BridgeCaller kMain = testing::main_caller();

// The longest operation name of the fixture's groups: "event:unlisten".
constexpr std::size_t kLongestName = 14;

HttpRequest call_head(std::string path, std::size_t length = 0) {
    return {"POST",
            testing::call_address(path),
            {{"origin", testing::local_origin()},
             {"quivo-callback", "1"},
             {"quivo-error", "2"},
             {"quivo-key", kTestKey},
             {"content-type", "application/json"},
             {"quivo-length", std::to_string(length)},
             {"quivo-call", "1"}},
            {}};
}

std::string text_of(const HttpAnswer& answer) {
    const auto text = nlohmann::json::parse(answer.body, nullptr, false);
    return text.is_string() ? text.get<std::string>() : "<not a JSON string>";
}

std::string posted(std::string_view name, std::string_view payload) {
    return "{\"key\":\"" + kTestKey + "\",\"cmd\":\"" + std::string(name) +
           "\",\"callback\":1,\"error\":2,\"call\":\"2\",\"raw\":false,\"payload\":" +
           std::string(payload) + "}";
}

// The error text of a settle script for error callback 2.
std::string settled_error(const std::optional<std::string>& script) {
    const std::string prefix = "window.__QUIVO_DISPATCH__(2,";
    if (!script || !script->starts_with(prefix)) {
        return "<not settled as an error: " + script.value_or("<none>") + ">";
    }
    return nlohmann::json::parse(script->substr(prefix.size(), script->size() - prefix.size() - 1))
        .get<std::string>();
}

std::string encoded(std::size_t bytes) {
    std::string path;
    for (std::size_t i = 0; i < bytes; ++i) {
        path += "%41";
    }
    return path;
}

TEST(PageBounds, CallNamesLongerThanAnyOperationsAreRefusedUndecodedAndEchoedShort) {
    struct Case {
        const char* what;
        std::string path;
        std::string text;
    } cases[] = {
        // At the bound the name is decoded, and echoed whole.
        {"every byte of the longest name encoded", encoded(kLongestName),
         not_found_text(std::string(kLongestName, 'A'))},
        // One byte more is not decoded: what was sent, as sent.
        {"one byte more", encoded(kLongestName) + "B", not_found_text(encoded(kLongestName) + "B")},
        {"2 MiB", std::string(2u << 20, 'x'),
         "Command " + std::string(kMaxExcerptBytes, 'x') + "\xE2\x80\xA6 not found"},
    };
    for (const Case& c : cases) {
        BridgeFixture bridge;
        const SchemeHeadOutcome decided =
            bridge.dispatcher->answer_http_head(call_head(c.path), kMain);
        const HttpAnswer* answer = testing::head_answer(decided);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, 400) << c.what;
        EXPECT_EQ(text_of(*answer), c.text) << c.what;
        EXPECT_LE(answer->body.size(), kMaxExcerptBytes + 40) << c.what;
    }
    // Without the key a long name is still withheld, and with the key over the message
    // transport (whose head holds the name unencoded) the text is as short.
    BridgeFixture bridge;
    HttpRequest keyless = call_head(std::string(2u << 20, 'x'));
    keyless.headers.erase(keyless.headers.begin() + 3);
    const SchemeHeadOutcome decided = bridge.dispatcher->answer_http_head(keyless, kMain);
    const HttpAnswer* withheld = testing::head_answer(decided);
    ASSERT_TRUE(withheld);
    EXPECT_TRUE(withheld->withheld);
    const std::string name(3000, 'n');
    const auto script = testing::text_of_script(
        bridge.dispatcher->answer_posted(posted(name, "{}"), testing::local_origin() + "/", kMain));
    EXPECT_EQ(settled_error(script), "Command " + text_excerpt(name) + " not found");
}

TEST(PageBounds, OperationsOfSmallArgumentsTakeSmallPayloadsOnBothTransports) {
    // window:title takes no arguments; members it does not declare are left alone.
    const auto of_size = [](std::size_t size) {
        std::string payload = "{\"x\":\"";
        payload.append(size - payload.size() - 2, 'x');
        return payload + "\"}";
    };
    const std::string too_large = "the call's payload is larger than the shell accepts";
    struct Case {
        std::string name;
        std::size_t size;
        std::string error;  // empty: it runs
    } cases[] = {
        {"window:title", kMaxSmallPayloadBytes, ""},
        {"window:title", kMaxSmallPayloadBytes + 1, too_large},
        // An operation that takes a value of any shape takes up to the whole cap.
        {"event:emit", kMaxSmallPayloadBytes + 1, "missing argument \"event\""},
    };
    for (const Case& c : cases) {
        BridgeFixture bridge;
        const std::string payload = of_size(c.size);
        HttpRequest request = call_head(c.name, payload.size());
        const SchemeHeadOutcome decided = bridge.dispatcher->answer_http_head(request, kMain);
        if (c.error == too_large) {
            // Refused from the head: the body is never read.
            ASSERT_TRUE(testing::head_answer(decided)) << c.name << " " << c.size;
            EXPECT_EQ(text_of(*testing::head_answer(decided)), too_large);
        } else {
            EXPECT_FALSE(testing::head_answer(decided)) << c.name << " " << c.size;
            request.body.assign(payload.begin(), payload.end());
            const HttpAnswer answer = bridge.dispatcher->answer_http(request, kMain);
            if (c.error.empty()) {
                EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), "\"Quivo\"");
            } else {
                EXPECT_EQ(text_of(answer), c.error);
            }
        }
        const auto script = testing::text_of_script(bridge.dispatcher->answer_posted(
            posted(c.name, payload), testing::local_origin() + "/", kMain));
        if (c.error.empty()) {
            EXPECT_EQ(script, "window.__QUIVO_DISPATCH__(1,\"Quivo\")") << c.name << " " << c.size;
        } else {
            EXPECT_EQ(settled_error(script), c.error) << c.name << " " << c.size;
        }
    }
}

TEST(PageBounds, EveryPayloadNestsAtMost128DeepInItsArguments) {
    const auto nested = [](std::size_t depth) {
        return "{\"event\":\"a\",\"payload\":" + std::string(depth, '[') + std::string(depth, ']') +
               "}";
    };
    const std::string too_deep = "the call's payload may nest at most 128 deep in its arguments";
    struct Case {
        std::size_t depth;
        std::string error;
    } cases[] = {
        {kMaxJsonNesting, ""},
        {kMaxJsonNesting + 1, too_deep},
        {1000000, too_deep},
    };
    for (const Case& c : cases) {
        BridgeFixture bridge;
        const std::string payload = nested(c.depth);
        HttpRequest request = call_head("event%3Aemit", payload.size());
        request.body.assign(payload.begin(), payload.end());
        const HttpAnswer answer = bridge.dispatcher->answer_http(request, kMain);
        EXPECT_EQ(answer.status, c.error.empty() ? 200 : 400) << c.depth;
        if (!c.error.empty()) {
            EXPECT_EQ(text_of(answer), c.error) << c.depth;
        }
        const auto script = testing::text_of_script(bridge.dispatcher->answer_posted(
            posted("event:emit", payload), testing::local_origin() + "/", kMain));
        if (c.error.empty()) {
            EXPECT_EQ(script, "window.__QUIVO_DISPATCH__(1,null)") << c.depth;
        } else {
            EXPECT_EQ(settled_error(script), c.error) << c.depth;
        }
    }
    // Brackets inside strings are not nesting.
    rapidjson::Document inside;
    EXPECT_TRUE(parse_json("{\"a\":\"" + std::string(1000, '[') + "\\\"\"}", inside));
}

TEST(PageBounds, ABodyIsReadToItsAnnouncedLengthAndOneByteMore) {
    BridgeFixture bridge;
    for (const std::uint64_t announced : {13u, 0u}) {
        SchemeHeadOutcome decided =
            bridge.dispatcher->answer_http_head(call_head("event%3Aemit", announced), kMain);
        auto* body = std::get_if<std::unique_ptr<SchemeBodyStep>>(&decided);
        ASSERT_TRUE(body && *body) << announced;
        EXPECT_EQ((*body)->bytes_to_read(), announced + 1);
    }
    // A body cut at that bound is told from the announced one: the transport failure, on the
    // shell's path and in one step alike.
    HttpRequest longer = call_head("event%3Aemit", 13);
    SchemeHeadOutcome decided = bridge.dispatcher->answer_http_head(longer, kMain);
    const std::string cut = "{\"event\":\"a\"}x";
    longer.body.assign(cut.begin(), cut.end());
    auto* body = std::get_if<std::unique_ptr<SchemeBodyStep>>(&decided);
    ASSERT_TRUE(body && *body);
    EXPECT_EQ((*body)->answer(longer).status, 400);
    EXPECT_EQ(bridge.dispatcher->answer_http(longer, kMain).status, 400);
    EXPECT_EQ(bridge.dispatcher->payloads_read(), 0u);
}

}  // namespace
}  // namespace quivo
