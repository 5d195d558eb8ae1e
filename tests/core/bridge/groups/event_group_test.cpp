// Events between documents and from the shell: who hears what, and that subscriptions end with
// their document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../bridge_fixture.h"
#include "core/bridge/json_reading.h"

namespace quivo {
namespace {

using testing::BridgeFixture;
using testing::error_of;
using testing::json_of;

// Drives the event operations end to end, from a page's JSON call through the dispatcher to the
// script text a document is handed. A Document pairs the fixture's bridge with one caller
// identity, so two of them act as two pages on the same dispatcher. Tests subscribe with listen,
// raise events by a call or straight through bridge.events, then compare bridge.delivered, which
// collects pairs of document number and script. Earlier deliveries stay in that list until a test
// clears it, so a step that counts from zero has to clear it first.
struct Document {
    BridgeFixture& bridge;
    BridgeCaller caller;

    // For calls expected to pass: a refusal is recorded as a failure but does not stop the test.
    // Tests that want a refusal dispatch on their own instead.
    std::string call(std::string_view name, const nlohmann::json& payload) {
        BridgeCall call;
        call.name = std::string(name);
        // The payload is written out as text and parsed again because the call holds a RapidJSON
        // document, while the tests build theirs with nlohmann.
        call.document.Parse(payload.dump().c_str());
        const Result<BridgeValue> reply =
            bridge.dispatcher->dispatch(call, PageOrigin::local, caller);
        EXPECT_TRUE(reply.ok()) << name << ": " << error_of(reply);
        return json_of(reply);
    }
    // The answer is the subscription's id as a bare JSON number, which std::stoul can read; it
    // throws on text that is not a number. The page picks the handler number, but the id comes
    // from the bridge.
    std::uint32_t listen(std::string_view event, std::uint32_t handler) {
        return static_cast<std::uint32_t>(
            std::stoul(call("event:listen", {{"event", event}, {"handler", handler}})));
    }
};

// Expected script for a document with a single listener. delivery(100, "ping", 7, "null") gives
// window.__QUIVO_EVENT__(100,{"event":"ping","id":7,"payload":null}). The payload goes in as JSON
// text, so a string must bring its own quotes.
std::string delivery(std::uint32_t handler, std::string_view event, std::uint32_t id,
                     std::string_view payload) {
    return "window.__QUIVO_EVENT__(" + std::to_string(handler) + ",{\"event\":\"" +
           std::string(event) + "\",\"id\":" + std::to_string(id) +
           ",\"payload\":" + std::string(payload) + "})";
}

TEST(EventGroup, EmitReachesEveryListenerOfTheEventAndEmitToOnlyTheTarget) {
    BridgeFixture bridge;
    Document first{bridge, {"main", "main", 1}};
    Document second{bridge, {"main", "other", 2}};
    const std::uint32_t a = first.listen("ping", 100);
    const std::uint32_t b = second.listen("ping", 200);
    // Must stay silent below: same document, but a different event.
    first.listen("pong", 101);

    first.call("event:emit", {{"event", "ping"}, {"payload", {{"n", 1}}}});
    using Delivered = std::vector<std::pair<DocumentId, std::string>>;
    // Compares order and content exactly: each document gets its own handler and id around the
    // same payload.
    EXPECT_EQ(bridge.delivered, (Delivered{{1, delivery(100, "ping", a, "{\"n\":1}")},
                                           {2, delivery(200, "ping", b, "{\"n\":1}")}}));

    bridge.delivered.clear();
    // The target is matched against the caller's second label, the one in which these two
    // documents differ.
    first.call("event:emit_to", {{"target", "other"}, {"event", "ping"}, {"payload", "x"}});
    EXPECT_EQ(bridge.delivered, (Delivered{{2, delivery(200, "ping", b, "\"x\"")}}));

    bridge.delivered.clear();
    // A target that matches no document is still answered without an error, which call checks;
    // nothing is delivered. The payload may be left out too.
    first.call("event:emit_to", {{"target", "nobody"}, {"event", "ping"}});
    EXPECT_TRUE(bridge.delivered.empty());
}

TEST(EventGroup, UnlistenEndsOnlyTheCallersOwnSubscription) {
    BridgeFixture bridge;
    Document first{bridge, {"main", "main", 1}};
    // Both labels equal the first document's, so the document number alone can tell the two owners
    // apart.
    Document second{bridge, {"main", "main", 2}};
    const std::uint32_t a = first.listen("ping", 100);
    second.listen("ping", 200);
    // Another document cannot end it, even knowing its number.
    second.call("event:unlisten", {{"event", "ping"}, {"id", a}});
    // Published from the shell's side, without a page's call or the dispatcher. The payload is
    // already JSON text.
    bridge.events->publish("ping", "null");
    EXPECT_EQ(bridge.delivered.size(), 2u);

    first.call("event:unlisten", {{"event", "ping"}, {"id", a}});
    bridge.delivered.clear();
    bridge.events->publish("ping", "null");
    ASSERT_EQ(bridge.delivered.size(), 1u);
    EXPECT_EQ(bridge.delivered.front().first, 2u);
}

TEST(EventGroup, SubscriptionsEndWithTheirDocument) {
    BridgeFixture bridge;
    Document page{bridge, {"main", "main", 5}};
    // Pages may listen to the shell's events; raising them is what the bridge refuses.
    page.listen("quivo://close-requested", 1);
    // A listener counts only when both the event and the label match; the next two lines change
    // one of them at a time.
    EXPECT_TRUE(bridge.events->has_listener("quivo://close-requested", "main"));
    EXPECT_FALSE(bridge.events->has_listener("quivo://close-requested", "other"));
    EXPECT_FALSE(bridge.events->has_listener("quivo://resize", "main"));

    // Told to the dispatcher rather than to the event group, so this also covers the dispatcher
    // passing the news on.
    bridge.dispatcher->document_gone(5);
    EXPECT_FALSE(bridge.events->has_listener("quivo://close-requested", "main"));
    bridge.events->publish("quivo://close-requested", "null");
    EXPECT_TRUE(bridge.delivered.empty());
}

TEST(EventGroup, PagesCannotRaiseTheShellsOwnEvents) {
    BridgeFixture bridge;
    Document page{bridge, {"main", "main", 1}};
    page.listen("quivo://menu-picked", 4);
    // Returns the raw result, since Document::call would count the expected refusals as failures.
    const auto call = [&bridge](std::string_view name, const nlohmann::json& payload) {
        BridgeCall bridge_call;
        bridge_call.name = std::string(name);
        bridge_call.document.Parse(payload.dump().c_str());
        return bridge.dispatcher->dispatch(bridge_call, PageOrigin::local, {"main", "main", 1});
    };
    const nlohmann::json shell_event = {{"event", "quivo://menu-picked"}, {"payload", "save"}};
    // Aimed at the page's own label, where a listener is waiting, so the empty delivery list
    // further down comes from the refusal and not from a missing target.
    nlohmann::json targeted = shell_event;
    targeted["target"] = "main";
    for (const auto& [name, payload] :
         {std::pair{"event:emit", shell_event}, std::pair{"event:emit_to", targeted}}) {
        const Result<BridgeValue> refused = call(name, payload);
        ASSERT_FALSE(refused.ok()) << name;
        EXPECT_EQ(error_of(refused),
                  "event \"quivo://menu-picked\" is the shell's own: names beginning with "
                  "\"quivo://\" cannot be emitted by pages");
    }
    EXPECT_TRUE(bridge.delivered.empty());
    // Only the prefix is the shell's: look-alike names stay the pages' own.
    for (const char* name : {"quivo:/menu-picked", "my-quivo://x", "QUIVO://menu-picked"}) {
        // Handler 5 is used for each of the three names, and each emit reaches only the listener
        // of its own name, which makes three deliveries in all.
        page.listen(name, 5);
        EXPECT_TRUE(call("event:emit", {{"event", name}}).ok()) << name;
    }
    EXPECT_EQ(bridge.delivered.size(), 3u);
}

TEST(EventGroup, EventNamesAreCheckedAndPayloadsTravelAsJson) {
    for (const char* name : {"a", "quivo://resize", "A-b_c/d:e", "123"}) {
        EXPECT_TRUE(EventGroup::is_valid_event_name(name)) << name;
    }
    // The name stands between quotes inside the delivered script, so a quote, bracket or semicolon
    // is refused, as are the empty name, spaces, dots and bytes outside ASCII.
    for (const char* name : {"", "a b", "a.b", "a\"b", "\xc3\xa9", "a)", "a;b"}) {
        EXPECT_FALSE(EventGroup::is_valid_event_name(name)) << name;
    }
    BridgeFixture bridge;
    Document page{bridge, {"main", "main", 1}};
    const std::uint32_t id = page.listen("e", 9);
    // The payload has to come out unchanged: the closing script tag, the escaped quote and the
    // U+2028 line separator are neither escaped again nor dropped.
    bridge.events->publish("e", "{\"text\":\"</script>\\\"\u2028\"}");
    ASSERT_EQ(bridge.delivered.size(), 1u);
    EXPECT_EQ(bridge.delivered[0].second,
              delivery(9, "e", id, "{\"text\":\"</script>\\\"\u2028\"}"));
}

TEST(EventGroup, APayloadNestsAtMost128DeepAndIsRefusedBeforeItIsBuilt) {
    BridgeFixture bridge;
    Document page{bridge, {"main", "main", 1}};
    // The depth counts the payload's arrays and not the object around them: a depth of 2 gives
    // {"event":"deep","payload":[[]]}.
    const auto text_of_depth = [](std::size_t depth) {
        return "{\"event\":\"deep\",\"payload\":" + std::string(depth, '[') +
               std::string(depth, ']') + "}";
    };
    page.listen("deep", 3);
    BridgeCall call;
    call.name = "event:emit";
    // Uses parse_json, which enforces the bound, instead of the plain Parse of the other tests.
    // Exactly kMaxJsonNesting arrays must still be read and delivered.
    ASSERT_TRUE(parse_json(text_of_depth(kMaxJsonNesting), call.document));
    EXPECT_TRUE(bridge.dispatcher->dispatch(call, PageOrigin::local, {"main", "main", 1}).ok());
    EXPECT_EQ(bridge.delivered.size(), 1u);
    // One more, or very many, never becomes a document: the reader stops at the bound.
    for (const std::size_t depth : {kMaxJsonNesting + 1, std::size_t{100000}}) {
        // A fresh document for each depth starts as null, so IsNull shows that the failed read
        // left nothing half built.
        rapidjson::Document deep;
        EXPECT_FALSE(parse_json(text_of_depth(depth), deep)) << depth;
        EXPECT_TRUE(deep.IsNull()) << depth;
    }
}

TEST(EventGroup, ADocumentsListenersGetOneDeliveryCarryingEachHandler) {
    BridgeFixture bridge;
    Document first{bridge, {"main", "main", 1}};
    Document second{bridge, {"main", "main", 2}};
    const std::uint32_t a = first.listen("ping", 100);
    const std::uint32_t b = second.listen("ping", 200);
    // Subscribed after the second document's listener, so the deliveries must be grouped by
    // document and not simply follow the order of subscription.
    const std::uint32_t c = first.listen("ping", 101);
    const std::uint32_t d = first.listen("ping", 102);
    first.call("event:emit", {{"event", "ping"}, {"payload", {{"n", 1}}}});
    using Delivered = std::vector<std::pair<DocumentId, std::string>>;
    // With several listeners the first argument becomes a list of [handler,id] pairs in order of
    // subscription, and the event object carries no id of its own. With ids 1, 3 and 4 the list
    // reads [[100,1],[101,3],[102,4]].
    const std::string many = "window.__QUIVO_EVENT__([[100," + std::to_string(a) + "],[101," +
                             std::to_string(c) + "],[102," + std::to_string(d) +
                             "]],{\"event\":\"ping\",\"payload\":{\"n\":1}})";
    // The second document has one listener and so keeps the single form.
    EXPECT_EQ(bridge.delivered, (Delivered{{1, many}, {2, delivery(200, "ping", b, "{\"n\":1}")}}));
}

TEST(EventGroup, ListenersNamesAndPayloadsAreHeldToTheirCaps) {
    BridgeFixture bridge;
    const BridgeCaller page{"main", "main", 1};
    // Hands back the result itself, because the table holds both passing and failing calls.
    const auto reply = [&](std::string_view name, const nlohmann::json& payload,
                           const BridgeCaller& caller) {
        BridgeCall call;
        call.name = std::string(name);
        call.document.Parse(payload.dump().c_str());
        return bridge.dispatcher->dispatch(call, PageOrigin::local, caller);
    };
    const std::string longest(kMaxEventNameBytes, 'e');
    const std::string too_long(kMaxEventNameBytes + 1, 'e');
    const std::string name_error =
        "invalid argument \"event\": expected a name of at most 256 bytes";
    // The rows share one bridge and run in order: the first leaves the listener that the passing
    // emit reaches. A string payload gains two quotes as JSON, so kMaxEventPayloadBytes - 2
    // letters fill the cap exactly and one letter more goes over it.
    struct Case {
        const char* operation;
        nlohmann::json payload;
        std::string error;  // empty: it passes
    } cases[] = {
        {"event:listen", {{"event", longest}, {"handler", 1}}, ""},
        {"event:listen", {{"event", too_long}, {"handler", 1}}, name_error},
        {"event:unlisten", {{"event", too_long}, {"id", 1}}, name_error},
        {"event:emit", {{"event", too_long}}, name_error},
        {"event:emit",
         {{"event", longest}, {"payload", std::string(kMaxEventPayloadBytes - 2, 'p')}},
         ""},
        {"event:emit",
         {{"event", longest}, {"payload", std::string(kMaxEventPayloadBytes - 1, 'p')}},
         "an event's payload may take at most 16777216 bytes as JSON"},
    };
    for (const Case& c : cases) {
        const Result<BridgeValue> got = reply(c.operation, c.payload, page);
        if (c.error.empty()) {
            EXPECT_TRUE(got.ok()) << c.operation << ": " << error_of(got);
        } else {
            EXPECT_EQ(error_of(got), c.error) << c.operation;
            // An error must not quote the oversized input: the 257-byte name added to this text
            // would already pass 300.
            EXPECT_LT(error_of(got).size(), 300u);
        }
    }
    // The payload at its cap was delivered, the one past it not.
    ASSERT_EQ(bridge.delivered.size(), 1u);
    // The 400 spare bytes cover the 256-byte event name and the script text around the payload.
    EXPECT_LT(bridge.delivered[0].second.size(), kMaxEventPayloadBytes + 400);

    // One listener holds already; the document may have kMaxListenersPerDocument in all.
    for (std::size_t held = 1; held < kMaxListenersPerDocument; ++held) {
        // Every listener here is for the same event, and each one still counts towards the cap.
        ASSERT_TRUE(reply("event:listen", {{"event", "e"}, {"handler", held}}, page).ok());
    }
    // Handler 1 already listens to "e", yet the call is refused: a repeated handler counts as a
    // new listener and is not merged with the old one.
    EXPECT_EQ(error_of(reply("event:listen", {{"event", "e"}, {"handler", 1}}, page)),
              "a document may have at most 1024 listeners");
    // Another document is not held back; and the first may listen again once one ends.
    EXPECT_TRUE(reply("event:listen", {{"event", "e"}, {"handler", 1}}, {"main", "main", 2}).ok());
    // Unlisten also answers ok for an id the caller does not own, so it is the next listen that
    // proves a place was freed.
    ASSERT_TRUE(reply("event:unlisten", {{"event", "e"}, {"id", 2}}, page).ok());
    EXPECT_TRUE(reply("event:listen", {{"event", "e"}, {"handler", 1}}, page).ok());
}

}  // namespace
}  // namespace quivo
