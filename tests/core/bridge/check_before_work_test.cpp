// Who calls, and whether the call may run, is decided before its payload is read, on both
// transports; a call that did not arrive whole is not run and can be sent again by message, and
// a call id runs at most once per document.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge_fixture.h"
#include "core/bridge/bridge_answer.h"
#include "core/bridge/bridge_call.h"
#include "core/bridge/bridge_names.h"
#include "core/hookup/host_router.h"

namespace quivo {
namespace {

using testing::BridgeFixture;
using testing::kTestKey;
using testing::local_origin;

// Stands for document 1. Calls made with it on one dispatcher share that document's remembered
// ids, which is why the tests vary the ids or build a new fixture.
const BridgeCaller kMain = testing::main_caller();

// A call of event:emit as the client sends it over HTTP, its body not attached.
HttpRequest emit_head(std::string origin = local_origin(), std::string id = "c0ffee") {
    // The tests change these by position: 0 origin, 3 key, 5 length, 6 id. The length 13 is
    // written out because no body is attached yet; it is the size of {"event":"a"}, the default
    // body of with_body.
    return {"POST",
            testing::call_address("event%3Aemit"),
            {{"origin", std::move(origin)},
             {"quivo-callback", "1"},
             {"quivo-error", "2"},
             {"quivo-key", kTestKey},
             {"content-type", "application/json"},
             {"quivo-length", "13"},
             {"quivo-call", std::move(id)}},
            {}};
}

// Takes a copy, so the same head can be used again, and leaves the announced length alone. A body
// of any other size than 13 bytes therefore makes a call that did not arrive whole.
HttpRequest with_body(HttpRequest request, std::string_view body = "{\"event\":\"a\"}") {
    request.body.assign(body.begin(), body.end());
    return request;
}

// A status header wins; only without one does the result tell a withheld answer from one that
// merely lacks the header.
std::string status_of(const HttpAnswer& answer) {
    for (const auto& [name, value] : answer.headers) {
        if (name == kStatusHeader) {
            return value;
        }
    }
    return answer.withheld ? "<withheld>" : "<none>";
}

// Falls back to the bytes as they are when the body is not a JSON string, so a failed comparison
// shows what was really answered.
std::string text_of(const HttpAnswer& answer) {
    const auto text = nlohmann::json::parse(answer.body, nullptr, false);
    return text.is_string() ? text.get<std::string>()
                            : std::string(answer.body.begin(), answer.body.end());
}

// A posted call as the client writes it: key, name, callbacks and id, then the payload.
std::string posted(std::string_view payload = "{\"event\":\"a\"}", std::string_view id = "c0ffee",
                   std::string_view name = "event:emit") {
    // The key comes first and the payload last, because the shell decides from the part in front
    // of the payload. The payload is put in unquoted and unchecked, which lets tests pass broken
    // JSON; an empty one leaves out both "raw" and "payload".
    std::string text = "{\"key\":\"" + kTestKey + "\",\"cmd\":\"" + std::string(name) +
                       "\",\"callback\":1,\"error\":2,\"call\":\"" + std::string(id) + "\"";
    if (!payload.empty()) {
        text += ",\"raw\":false,\"payload\":" + std::string(payload);
    }
    return text + "}";
}

TEST(CheckBeforeWork, HttpCallsAreDecidedFromTheirHeadWithoutTheBody) {
    struct Case {
        const char* what;
        HttpRequest head;
        BridgeCaller caller;
        std::string status;  // the success header, or <withheld>
        std::string text;
    };
    // Position 3 is the key header.
    HttpRequest keyless = emit_head();
    keyless.headers.erase(keyless.headers.begin() + 3);
    HttpRequest two_keys_right_first = emit_head();
    two_keys_right_first.headers.emplace_back("quivo-key", "guessed-key-00000000");
    // The extra header goes in front and is spelled with capitals. Header names do not depend on
    // case, so it still counts as a second key, and the call must be refused whichever of the two
    // comes first.
    HttpRequest two_keys_right_last = emit_head();
    two_keys_right_last.headers.insert(two_keys_right_last.headers.begin(),
                                       {"Quivo-Key", "guessed-key-00000000"});
    HttpRequest no_origin = emit_head();
    no_origin.headers.erase(no_origin.headers.begin());
    // Only the announcement is too large; no such body exists, so the refusal has to come from the
    // header.
    HttpRequest oversized = emit_head();
    oversized.headers[5].second = std::to_string(kMaxBridgePayloadBytes + 1);
    HttpRequest no_length = emit_head();
    no_length.headers.erase(no_length.headers.begin() + 5);
    HttpRequest bad_id = emit_head(local_origin(), "not-hex");
    // Without exactly one right key the answer is withheld, with no status or text. A call with
    // the key gets a reason, and a missing origin is reported as a transport failure, which tells
    // the client that the call was not run.
    const std::vector<Case> cases = {
        {"remote page", emit_head("https://quivo.korvanex.io"), kMain, "error",
         "Command event:emit not allowed by ACL"},
        {"framed look-alike", emit_head("http://" + std::string(kContentWord) + ".evil.test"),
         kMain, "error", "Command event:emit not allowed by ACL"},
        {"keyless", keyless, kMain, "<withheld>", ""},
        {"two key headers, the right one first", two_keys_right_first, kMain, "<withheld>", ""},
        {"two key headers, the right one last", two_keys_right_last, kMain, "<withheld>", ""},
        {"wrong window",
         emit_head(),
         {"settings", "settings", 1},
         "error",
         "Command event:emit not allowed by ACL"},
        {"announced body over the cap", oversized, kMain, "error",
         "the call's payload is larger than the shell accepts"},
        {"no length", no_length, kMain, "error", "the call needs exactly one quivo-length header"},
        {"id that is not hexadecimal", bad_id, kMain, "error",
         "the call's id must be 1 to 16 hexadecimal digits"},
        {"Origin lost on the way", no_origin, kMain, "transport",
         "the call did not reach the shell whole; it was not run"},
    };
    for (const Case& c : cases) {
        BridgeFixture bridge;
        const SchemeHeadOutcome decided = bridge.dispatcher->answer_http_head(c.head, c.caller);
        // The pointer refers into the outcome, so the outcome is kept in a variable. Null means
        // that the head was let through.
        const HttpAnswer* answer = testing::head_answer(decided);
        ASSERT_TRUE(answer) << c.what << ": the body would be read";
        EXPECT_EQ(status_of(*answer), c.status) << c.what;
        if (!answer->withheld) {
            EXPECT_EQ(text_of(*answer), c.text) << c.what;
        }
        // The same with the body attached: still refused, and no payload read.
        const HttpAnswer whole = bridge.dispatcher->answer_http(with_body(c.head), c.caller);
        EXPECT_EQ(status_of(whole), c.status) << c.what;
        EXPECT_EQ(bridge.dispatcher->payloads_read(), 0u) << c.what;
        EXPECT_TRUE(bridge.delivered.empty()) << c.what;
    }
    // The counterpart to the cases above: an unspoiled head is not answered alone, so the refusals
    // do come from what was changed.
    BridgeFixture bridge;
    EXPECT_EQ(testing::head_answer(bridge.dispatcher->answer_http_head(emit_head(), kMain)),
              nullptr)
        << "a call that may run needs its body";
}

// The call scheme as the shell's interception takes it: the head is examined once, by the head
// step; only a head let through gets a body step, which answers with the body from what the head
// step found. The scheme's one-step handler, which would examine the head again, is never asked.
TEST(CheckBeforeWork, OnTheShellsPathTheHeadIsExaminedOnceAndOnlyAHeadLetThroughGetsItsBody) {
    BridgeFixture bridge;
    // Registers a listener for "a"; without it an emitted event would be delivered to nobody and
    // the counts below would stay at 0.
    ASSERT_TRUE(bridge.dispatcher->answer_posted(
        "{\"key\":\"" + kTestKey +
            "\",\"cmd\":\"event:listen\",\"callback\":5,\"error\":6,\"call\":\"1\",\"payload\":"
            "{\"event\":\"a\",\"handler\":9}}",
        local_origin() + "/", kMain));
    bridge.delivered.clear();
    // The listen call has read a payload of its own, so the count is taken as a difference from
    // here.
    const std::size_t read_before = bridge.dispatcher->payloads_read();
    int heads = 0;
    int whole = 0;
    HostRouter router;
    // Both handlers are registered and counted, so the test can tell which way the router took.
    router.add(
        std::string(kBridgeWord),
        [&](const HttpRequest& request) {
            ++whole;
            return bridge.dispatcher->answer_http(request, kMain);
        },
        RequestBodyUse::read,
        [&](const HttpRequest& head) {
            ++heads;
            return bridge.dispatcher->answer_http_head(head, kMain);
        });
    const HostRouter::Scheme& scheme = router.schemes().front();
    // As the web view gives it: the address not rewritten yet, the body not read.
    const auto intercepted = [](std::string origin = local_origin(), std::string id = "c0ffee") {
        HttpRequest request = emit_head(std::move(origin), std::move(id));
        request.address = "http://" + std::string(kBridgeWord) + ".localhost/event%3Aemit";
        return request;
    };
    struct Case {
        const char* what;
        HttpRequest request;
        std::string body;  // read only when the head is let through
        std::string status;
        std::size_t delivered;  // events delivered so far
    };
    // The cases run in this order on one dispatcher, and the delivered number is a running total.
    // The repeated id passes the head step and is refused once its body is there, since an id
    // counts as used only when a whole call arrives. Body "2" has 14 bytes where 13 were
    // announced.
    const std::vector<Case> cases = {
        {"a call that may run", intercepted(), "{\"event\":\"a\"}", "ok", 1},
        {"the same id again", intercepted(), "{\"event\":\"a\"}", "error", 1},
        {"a body longer than announced, cut at the bound", intercepted(local_origin(), "2"),
         "{\"event\":\"a\"}x", "transport", 1},
        {"a remote page", intercepted("https://quivo.korvanex.io", "3"), "", "error", 1},
        {"another call that may run", intercepted(local_origin(), "4"), "{\"event\":\"a\"}", "ok",
         2},
    };
    // The success header of an answer converted for the runtime.
    const auto status_in = [](const WebResourceAnswer& answer) {
        // Looks for the header as "name: " and takes what follows up to the end of that line.
        const std::string name = std::string(kStatusHeader) + ": ";
        const std::size_t at = answer.header_block.find(name);
        if (at == std::string::npos) {
            return std::string("<none>");
        }
        const std::size_t from = at + name.size();
        return answer.header_block.substr(from, answer.header_block.find('\n', from) - from);
    };
    int expected_heads = 0;
    // Each case is copied because its request gets the body only after the head was let through.
    for (Case c : cases) {
        HostRouter::HeadDecision decided = router.answer_head(scheme, c.request);
        EXPECT_EQ(heads, ++expected_heads) << c.what;
        // Exactly one of the two must be set: an answer when the head settles the call, or a body
        // step when it does not. The code below relies on this when it reads the answer.
        ASSERT_NE(decided.answer.has_value(), decided.body != nullptr) << c.what;
        std::optional<WebResourceAnswer> answer = std::move(decided.answer);
        if (decided.body) {
            // One more than the 13 bytes announced. The extra byte is enough to notice that a body
            // is too long without reading all of it.
            EXPECT_EQ(HostRouter::body_bytes_to_read(*decided.body), 14u) << c.what;
            c.request.body.assign(c.body.begin(), c.body.end());
            answer = HostRouter::answer_body(*decided.body, c.request);
        } else {
            EXPECT_TRUE(c.body.empty()) << c.what << ": refused from the head alone";
        }
        EXPECT_EQ(status_in(*answer), c.status) << c.what;
        EXPECT_EQ(bridge.delivered.size(), c.delivered) << c.what;
    }
    EXPECT_EQ(whole, 0) << "the head was examined a second time";
    // Of the five calls only the first and the last ran. The repeated id, the overlong body and
    // the remote page were turned away before their payload was read.
    EXPECT_EQ(bridge.dispatcher->payloads_read() - read_before, 2u)
        << "only the calls that ran read a payload";
}

TEST(CheckBeforeWork, ALostBodyIsATransportFailureAndTheCallRunsOnceByMessage) {
    BridgeFixture bridge;
    // A listener for "a" makes each run of the event visible as one delivered script.
    ASSERT_TRUE(testing::text_of_script(bridge.dispatcher->answer_posted(
        "{\"key\":\"" + kTestKey +
            "\",\"cmd\":\"event:listen\",\"callback\":5,\"error\":6,\"call\":\"1\",\"payload\":"
            "{\"event\":\"a\",\"handler\":9}}",
        local_origin() + "/", kMain)));
    bridge.delivered.clear();

    // The runtime handed over no body, or only part of it: not run, and said so.
    for (const std::string_view body : {"", "{\"event\""}) {
        const HttpAnswer lost = bridge.dispatcher->answer_http(with_body(emit_head(), body), kMain);
        EXPECT_EQ(lost.status, 400);
        EXPECT_EQ(status_of(lost), "transport");
        // A page may read a response header from another origin only if the answer exposes it, so
        // without this the client could not see "transport" and would not know that the call may
        // be sent again.
        EXPECT_EQ(lost.headers[1], HeaderList::value_type("access-control-expose-headers",
                                                          std::string(kStatusHeader)));
    }
    EXPECT_TRUE(bridge.delivered.empty()) << "the event was emitted";

    // The client sends the same call by message: it runs now, once.
    EXPECT_EQ(testing::text_of_script(
                  bridge.dispatcher->answer_posted(posted(), local_origin() + "/", kMain)),
              "window.__QUIVO_DISPATCH__(1,null)");
    EXPECT_EQ(bridge.delivered.size(), 1u);
    // The repeat is settled through the error callback 2, with the text quoted as a JSON string.
    const std::string again =
        "window.__QUIVO_DISPATCH__(2," + json_string(already_made_text()) + ")";
    EXPECT_EQ(testing::text_of_script(
                  bridge.dispatcher->answer_posted(posted(), local_origin() + "/", kMain)),
              again);
    // The ids are shared by both transports: one that ran by message is refused over HTTP as well.
    const HttpAnswer late = bridge.dispatcher->answer_http(with_body(emit_head()), kMain);
    EXPECT_EQ(text_of(late), already_made_text());
    EXPECT_EQ(bridge.delivered.size(), 1u) << "a call id ran twice";

    // The next document has ids of its own.
    bridge.dispatcher->document_gone(1);
    EXPECT_EQ(status_of(bridge.dispatcher->answer_http(with_body(emit_head()), kMain)), "ok");
}

TEST(CheckBeforeWork, RememberedIdsAreBoundedPerDocument) {
    BridgeFixture bridge;
    const auto emit = [&](std::uint64_t id, DocumentId document) {
        // Room for the 16 hexadecimal digits of a 64-bit number and the closing zero.
        char hex[17];
        std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(id));
        return status_of(bridge.dispatcher->answer_http(with_body(emit_head(local_origin(), hex)),
                                                        testing::main_caller(document)));
    };
    // Fills the memory of document 1 exactly, with the ids from 0 to kRememberedCallIds - 1.
    for (std::uint64_t id = 0; id < kRememberedCallIds; ++id) {
        ASSERT_EQ(emit(id, 1), "ok") << id;
    }
    EXPECT_EQ(emit(kRememberedCallIds - 1, 1), "error");
    EXPECT_EQ(emit(0, 2), "ok") << "documents share ids";
    // One id more than fits pushes out 0, which may then run again. That in turn pushes out 1, so
    // 1 runs too, while the id kRememberedCallIds - 1 is recent enough to be still refused.
    EXPECT_EQ(emit(kRememberedCallIds, 1), "ok");
    EXPECT_EQ(emit(0, 1), "ok") << "the oldest id is forgotten first";
    EXPECT_EQ(emit(1, 1), "ok");
    EXPECT_EQ(emit(kRememberedCallIds - 1, 1), "error");
}

TEST(CheckBeforeWork, PostedTextsAreReadOnlyAsFarAsTheirHeadUnlessTheCallMayRun) {
    struct Case {
        const char* what;
        std::string text;
        std::string source;
        std::optional<std::string> script;
        bool payload_read = false;
    };
    const std::string local = local_origin() + "/";
    // Two bytes longer than the bound on the head, so a payload made of it cannot lie within the
    // part that is looked at first.
    const std::string junk = "[" + std::string(kMaxPostedHeadBytes, '1') + "]";
    const std::string refused =
        "window.__QUIVO_DISPATCH__(2,\"Command window:set_title not allowed by ACL\")";
    // No script is made for a remote source, for a key that is missing or comes after the payload,
    // or for a head that cannot be read within its bound. Once the key and the error callback are
    // known, a refusal is sent to callback 2. The operation refused by permission has "{{{" as
    // payload and still gets the permission error, so that payload was not parsed. In the last
    // case everything after "payload": up to the closing brace is taken as the payload, and
    // 1,"x":2 is not JSON.
    const std::vector<Case> cases = {
        {"remote document", posted(), "https://quivo.korvanex.io/", std::nullopt},
        {"no key",
         "{\"cmd\":\"event:emit\",\"callback\":1,\"error\":2,\"call\":\"1\",\"payload\":" + junk +
             "}",
         local, std::nullopt},
        {"key after the payload",
         "{\"cmd\":\"event:emit\",\"callback\":1,\"error\":2,\"call\":\"1\",\"payload\":1,\"key\":"
         "\"" +
             kTestKey + "\"}",
         local, std::nullopt},
        {"head beyond the bound", posted("1", "1", std::string(kMaxPostedHeadBytes, 'x')), local,
         std::nullopt},
        {"a member given twice",
         "{\"key\":\"" + kTestKey + "\",\"key\":\"" + kTestKey +
             "\",\"cmd\":\"event:emit\",\"callback\":1,\"error\":2}",
         local, std::nullopt},
        {"nested value before the payload",
         "{\"key\":\"" + kTestKey +
             "\",\"x\":[1],\"cmd\":\"event:emit\",\"callback\":1,\"error\":2}",
         local, std::nullopt},
        {"refused operation, its payload not JSON", posted("{{{", "1", "window:set_title"), local,
         refused},
        {"no id",
         "{\"key\":\"" + kTestKey + "\",\"cmd\":\"event:emit\",\"callback\":1,\"error\":2}", local,
         "window.__QUIVO_DISPATCH__(2,\"the call's id must be 1 to 16 hexadecimal digits\")"},
        {"something after the payload", posted("1,\"x\":2"), local,
         "window.__QUIVO_DISPATCH__(2,\"the call's payload is not valid JSON\")", true},
    };
    for (const Case& c : cases) {
        BridgeFixture bridge;
        EXPECT_EQ(
            testing::text_of_script(bridge.dispatcher->answer_posted(c.text, c.source, kMain)),
            c.script)
            << c.what;
        EXPECT_TRUE(bridge.delivered.empty()) << c.what;
        // Only the case marked as reading its payload may count one; the others have to be settled
        // from the head.
        EXPECT_EQ(bridge.dispatcher->payloads_read(), c.payload_read ? 1u : 0u) << c.what;
    }

    // A JSON payload over the cap is refused by its length, unparsed.
    BridgeFixture bridge;
    std::string oversized = posted("\"\"");
    // The text ends in two quotes and a brace, so two from the end lies between the quotes. The
    // payload becomes a valid JSON string of the cap plus 2 bytes, and nothing but its length can
    // be the reason for refusing it.
    oversized.insert(oversized.size() - 2, kMaxBridgePayloadBytes, 'a');
    EXPECT_EQ(
        testing::text_of_script(bridge.dispatcher->answer_posted(oversized, local, kMain)),
        "window.__QUIVO_DISPATCH__(2,\"the call's payload is larger than the shell accepts\")");

    // What the shell looks at before it converts a text whole: the head, cut at the bound.
    const std::string large = posted(junk + std::string(1 << 20, ' '));
    EXPECT_TRUE(bridge.dispatcher->accepts_posted_head(large.substr(0, kMaxPostedHeadBytes)));
    // This picks the case without a key, and the next check the one whose name runs past the
    // bound; adding or moving cases above changes what these positions mean.
    EXPECT_FALSE(
        bridge.dispatcher->accepts_posted_head(cases[1].text.substr(0, kMaxPostedHeadBytes)));
    EXPECT_FALSE(
        bridge.dispatcher->accepts_posted_head(cases[3].text.substr(0, kMaxPostedHeadBytes)));
    EXPECT_FALSE(bridge.dispatcher->accepts_posts_from("https://quivo.korvanex.io/", kMain));
    EXPECT_TRUE(bridge.dispatcher->accepts_posts_from(local, kMain));
}

TEST(CheckBeforeWork, PostedPayloadsOfEveryFormReachTheOperation) {
    BridgeFixture bridge;
    const std::string local = local_origin() + "/";
    // White space around the payload and inside it is allowed.
    EXPECT_EQ(testing::text_of_script(bridge.dispatcher->answer_posted(
                  posted(" {\"event\" : \"a\"} \n", "a"), local, kMain)),
              "window.__QUIVO_DISPATCH__(1,null)");
    EXPECT_EQ(testing::text_of_script(
                  bridge.dispatcher->answer_posted(posted("", "b", "window:title"), local, kMain)),
              "window.__QUIVO_DISPATCH__(1,\"Quivo\")")
        << "no payload at all";
    // A correct list of bytes, with a space in it and both ends of the range, 0 and 255. It gets
    // through the reader, so the error is that of the event group.
    const std::string raw = "{\"key\":\"" + kTestKey +
                            "\",\"cmd\":\"event:emit\",\"callback\":1,\"error\":2,\"call\":\"c\","
                            "\"raw\":true,\"payload\":[0, 17,255]}";
    EXPECT_EQ(testing::text_of_script(bridge.dispatcher->answer_posted(raw, local, kMain)),
              "window.__QUIVO_DISPATCH__(2,\"the operation takes a JSON object of arguments, not "
              "raw bytes\")");
    int id = 0;
    // In turn: too large for a byte, a trailing comma, a leading zero, a negative number, a
    // fraction, and no list at all.
    for (const std::string list : {"[256]", "[1,]", "[01]", "[-1]", "[1.5]", "1"}) {
        std::string bad = raw;
        // The counts 11 and 10 are the lengths of the texts being replaced and must change with
        // them.
        bad.replace(bad.find("[0, 17,255]"), 11, list);
        // Each list needs an id of its own, 1 to 6, so that no call can be taken for a repeat of
        // an earlier one.
        bad.replace(bad.find("\"call\":\"c\""), 10, "\"call\":\"" + std::to_string(++id) + "\"");
        EXPECT_EQ(testing::text_of_script(bridge.dispatcher->answer_posted(bad, local, kMain)),
                  "window.__QUIVO_DISPATCH__(2,\"the call's raw payload is not a list of bytes\")")
            << list;
    }
}

}  // namespace
}  // namespace quivo
