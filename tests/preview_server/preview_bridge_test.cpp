// The preview's documents: what the shell would run in a document reaches it through its stream,
// and a document's end ends its subscriptions and lets its held calls go.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "core/bridge/bridge_names.h"
#include "core/config/product_identity.h"
#include "preview_bridge.h"
#include "preview_server.h"

namespace quivo {
namespace {

using namespace std::chrono_literals;

// The fixture creates its bridge with this key and call() sends it by default, so a call carries
// another key only where a test passes one.
const std::string kKey = "preview-test-key-0123";
// Every call of a document carries an id of its own.
int last_call_id = 0;

HttpRequest call(std::string_view name, std::string body, std::string_view token,
                 std::string_view key = kKey) {
    HttpRequest request;
    request.method = "POST";
    request.address = std::string(kBridgeWord) + "://localhost/" + std::string(name);
    request.headers = {{"Origin", "http://" + std::string(kContentWord) + ".localhost"},
                       {std::string(kCallbackHeader), "1"},
                       {std::string(kErrorCallbackHeader), "2"},
                       {std::string(kKeyHeader), std::string(key)},
                       {std::string(kPreviewDocumentHeader), std::string(token)},
                       {std::string(kLengthHeader), std::to_string(body.size())},
                       {std::string(kCallIdHeader), std::to_string(++last_call_id)}};
    request.body.assign(body.begin(), body.end());
    return request;
}

struct PreviewDocuments : ::testing::Test {
    // Each test gets a fixture object of its own and so a new bridge, which is why the tests can
    // reuse tokens such as "a".
    std::unique_ptr<PreviewBridge> bridge = std::move(PreviewBridge::create(kKey).value());

    std::string answer(std::string_view name, std::string body, std::string_view token) {
        // This blocks until the bridge answers, so it suits only calls that carry the right key;
        // one with another key is held.
        const HttpAnswer answer = bridge->answer_call(call(name, std::move(body), token));
        EXPECT_EQ(answer.status, 200) << name;
        return {answer.body.begin(), answer.body.end()};
    }
};

TEST_F(PreviewDocuments, EventsReachTheListeningDocumentsStreamUntilItGoes) {
    const DocumentId listener = bridge->open_document("a", "http://x/");
    const DocumentId sender = bridge->open_document("b", "http://y/");
    ASSERT_NE(listener, sender);
    // The listener heard b's start only once it listened: nothing is queued for it yet.
    EXPECT_EQ(bridge->next_script(listener, 0ms), std::nullopt);
    // The handler number comes back as the first argument of the script for that event, so 7 and 8
    // tell the two subscriptions apart.
    answer("event%3Alisten", R"({"event":"quivo://page-load","handler":7})", "a");
    answer("event%3Alisten", R"({"event":"note","handler":8})", "a");

    answer("event%3Aemit", R"({"event":"note","payload":[1]})", "b");
    const auto note = bridge->next_script(listener, 1s);
    ASSERT_TRUE(note);
    // Only the start and the end are compared, which leaves room for further fields between event
    // and payload.
    EXPECT_TRUE(note->starts_with("window.__QUIVO_EVENT__(8,{\"event\":\"note\",")) << *note;
    EXPECT_TRUE(note->ends_with(",\"payload\":[1]})")) << *note;
    // The sender never subscribed, so its own event does not come back to it.
    EXPECT_EQ(bridge->next_script(sender, 0ms), std::nullopt);

    bridge->page_loaded("b", "http://y/");
    const auto loaded = bridge->next_script(listener, 1s);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->ends_with(R"("payload":{"url":"http://y/","event":"finished"}}))"))
        << *loaded;

    bridge->document_gone(std::string_view("a"));
    answer("event%3Aemit", R"({"event":"note"})", "b");
    EXPECT_EQ(bridge->next_script(listener, 0ms), std::nullopt);
}

// A document's load report and its stream come on connections of their own, in either order;
// its page load is heard started, then finished, whatever came first, and a stream that opens
// again (an event stream reconnects by itself) starts nothing.
TEST_F(PreviewDocuments, APageLoadIsHeardStartedOnceThenFinishedInEitherOrder) {
    const DocumentId listener = bridge->open_document("a", "http://x/");
    answer("event%3Alisten", R"({"event":"quivo://page-load","handler":7})", "a");
    const auto stages_heard = [&] {
        std::vector<std::string> stages;
        while (const auto script = bridge->next_script(listener, 200ms)) {
            const bool started = script->find(R"("event":"started")") != std::string::npos;
            const bool finished = script->find(R"("event":"finished")") != std::string::npos;
            stages.push_back(started ? "started" : finished ? "finished" : *script);
        }
        return stages;
    };
    const std::vector<std::string> in_order = {"started", "finished"};

    bridge->page_loaded("early", "http://y/");
    bridge->open_document("early", "http://y/");
    EXPECT_EQ(stages_heard(), in_order) << "the load reported before the stream opened";

    bridge->open_document("late", "http://z/");
    bridge->page_loaded("late", "http://z/");
    bridge->open_document("late", "http://z/");
    EXPECT_EQ(stages_heard(), in_order) << "the load reported after, and the stream reopened";
}

TEST_F(PreviewDocuments, ACallWithoutTheKeyIsHeldUntilItsDocumentGoes) {
    bridge->open_document("a", "http://x/");
    // The launch policy forces a separate thread; a deferred call would not start, and wait_for
    // would report deferred instead of timeout.
    auto held = std::async(std::launch::async, [this] {
        return bridge->answer_call(call("app%3Aname", "null", "a", "guessed-key-000000000"));
    });
    EXPECT_EQ(held.wait_for(300ms), std::future_status::timeout);
    // The document's own calls are answered meanwhile.
    EXPECT_EQ(answer("app%3Aname", "null", "a"), "\"Quivo\"");

    bridge->document_gone(std::string_view("a"));
    ASSERT_EQ(held.wait_for(5s), std::future_status::ready);
    const HttpAnswer released = held.get();
    EXPECT_EQ(released.status, 204);
    EXPECT_TRUE(released.headers.empty());  // no cross-origin header: no page can read it
    EXPECT_TRUE(released.body.empty());
}

TEST(PreviewScriptEvents, EachLineOfAScriptIsADataLine) {
    EXPECT_EQ(script_event("a()"), "data: a()\n\n");
    // The closing line break leaves an empty third piece and so an empty data line. A reader of
    // the event stream joins data lines with line breaks, which restores the script exactly; the
    // blank line ends the event.
    EXPECT_EQ(script_event("a()\nb()\n"), "data: a()\ndata: b()\ndata: \n\n");
}

}  // namespace
}  // namespace quivo
