// The webview and app groups over fake hosts: web views and their bounds, the developer-tools
// toggle that opens nothing, the product's identity and the runtime's version, and application
// listeners that belong to their document.
#include <gtest/gtest.h>

#include "group_fakes.h"

namespace quivo {
namespace {

using testing::CallCase;
using testing::error_of;
using testing::expect_answers;
using testing::GroupsFixture;
using testing::json_of;

// A null payload carries no label, so the query answers for the caller's own web view "main"; a
// label picks another one. An unknown label is an error even for the developer-tools toggle, which
// otherwise just answers false.
TEST(WebViewGroup, ListsWebViewsAndAnswersTheirBounds) {
    GroupsFixture groups;
    // The value is the owning window's label and the bounds as left, top, right and bottom edges.
    // The size is therefore a difference: 2400 - 1920 gives the width 480 expected below, and 1230
    // - 0 the height.
    groups.web_views.web_views_by_label["side"] = {"main", {1920, 0, 2400, 1230}};
    expect_answers(
        groups,
        {
            {"webview:list_webviews", nullptr,
             R"([{"label":"main","window_label":"main"},{"label":"side","window_label":"main"}])"},
            {"webview:webview_position", nullptr, R"({"x":0,"y":0})"},
            {"webview:webview_size", nullptr, R"({"height":1230,"width":1920})"},
            {"webview:webview_position", {{"label", "side"}}, R"({"x":1920,"y":0})"},
            {"webview:webview_size", {{"label", "side"}}, R"({"height":1230,"width":480})"},
            {"webview:toggle_devtools", nullptr, "false"},
            {"webview:toggle_devtools", {{"label", "side"}}, "false"},
            {"webview:webview_size", {{"label", "gone"}}, "", R"(no web view is labelled "gone")"},
            {"webview:toggle_devtools",
             {{"label", "gone"}},
             "",
             R"(no web view is labelled "gone")"},
            {"webview:webview_position",
             {{"label", false}},
             "",
             R"(invalid argument "label": expected a string)"},
        });
}

// A null payload and an empty object both count as "no arguments". A bare string is refused even
// by an operation that needs no argument, because the payload's shape is checked too.
TEST(AppGroup, AnswersIdentityRuntimeVersionAndPackageKind) {
    GroupsFixture groups;
    expect_answers(groups,
                   {
                       {"app:name", nullptr, R"("Quivo")"},
                       {"app:version", nullptr, R"("1.0.1")"},
                       {"app:identifier", {}, R"("io.korvanex.quivo.desktop")"},
                       {"app:runtime_version", nullptr, R"("120.0.2210.91")"},
                       {"app:package_kind", nullptr, R"("none")"},
                       {"app:name", "x", "", "the operation takes a JSON object of arguments"},
                   });
    // With no runtime in the fake host the version call must fail with a message, not answer an
    // empty or stale version.
    groups.app_host.runtime.reset();
    expect_answers(groups,
                   {{"app:runtime_version", nullptr, "", "the web view runtime is not running"}});
}

TEST(AppGroup, ListenersReceiveTheirEventsAndEndWithTheirDocument) {
    GroupsFixture groups;
    // Both callers share window and web view label and differ just in the document number, so the
    // ownership checks below can rest on nothing else.
    const BridgeCaller first{"main", "main", 1};
    const BridgeCaller second{"main", "main", 2};
    // Registers a "theme" listener for the caller and returns the id from the reply. The handler
    // number is the page's own and comes back in the delivered script; the id is what removal
    // needs.
    const auto listen = [&](const BridgeCaller& caller, std::uint32_t handler) {
        const Result<BridgeValue> reply = groups.call(
            "app:register_listener", {{"event", "theme"}, {"handler", handler}}, caller);
        EXPECT_TRUE(reply.ok()) << error_of(reply);
        return nlohmann::json::parse(json_of(reply)).get<std::uint32_t>();
    };
    const std::uint32_t a = listen(first, 10);
    const std::uint32_t b = listen(second, 20);
    EXPECT_NE(a, b);

    // The payload is JSON text and goes into the script as it stands, hence the quotes inside the
    // raw string.
    groups.app->publish("theme", R"("dark")");
    groups.app->publish("other", "1");
    // Nobody listens to "other", so the two deliveries are the "theme" event, once per document.
    // The count is asserted because the lines below index into the list.
    ASSERT_EQ(groups.delivered.size(), 2u);
    EXPECT_EQ(groups.delivered[0].first, 1u);
    EXPECT_EQ(groups.delivered[0].second, "window.__QUIVO_EVENT__(10,{\"event\":\"theme\",\"id\":" +
                                              std::to_string(a) + ",\"payload\":\"dark\"})");
    EXPECT_EQ(groups.delivered[1].first, 2u);

    // Another document cannot remove the first one's listener; its own document can.
    EXPECT_TRUE(groups.call("app:remove_listener", {{"event", "theme"}, {"id", a}}, second).ok());
    // This alone would also hold if the wrong listener had gone, since the second document still
    // listens. The two deliveries counted after the next event prove that both listeners are left.
    EXPECT_TRUE(groups.app->listeners().anyone_listens("theme"));
    groups.delivered.clear();
    groups.app->publish("theme", R"("light")");
    EXPECT_EQ(groups.delivered.size(), 2u);

    EXPECT_TRUE(groups.call("app:remove_listener", {{"event", "theme"}, {"id", a}}, first).ok());
    // The second document never removes its listener; reporting the document as gone has to do it.
    // Without that step the check below would still find a listener.
    groups.dispatcher->document_gone(2);
    EXPECT_FALSE(groups.app->listeners().anyone_listens("theme"));
}

TEST(AppGroup, ListenerCallsNameTheirBadArgument) {
    GroupsFixture groups;
    // The handler's upper limit is the largest 32-bit unsigned number, so 4294967296 is the first
    // value refused. Removing id 99, which was never registered, answers null and is no error, so
    // a page may remove a listener twice.
    expect_answers(
        groups,
        {
            {"app:register_listener", {{"handler", 1}}, "", R"(missing argument "event")"},
            {"app:register_listener",
             {{"event", "a b"}, {"handler", 1}},
             "",
             R"(invalid argument "event": expected a name of letters, digits, '-', '/', ':' and '_')"},
            {"app:register_listener", {{"event", "theme"}}, "", R"(missing argument "handler")"},
            {"app:register_listener",
             {{"event", "theme"}, {"handler", -1}},
             "",
             R"(invalid argument "handler": expected a whole number from 0 to 4294967295)"},
            {"app:register_listener",
             {{"event", "theme"}, {"handler", 4294967296}},
             "",
             R"(invalid argument "handler": expected a whole number from 0 to 4294967295)"},
            {"app:remove_listener", {{"event", "theme"}}, "", R"(missing argument "id")"},
            {"app:remove_listener", {{"event", "theme"}, {"id", 99}}, "null"},
        });
}

}  // namespace
}  // namespace quivo
