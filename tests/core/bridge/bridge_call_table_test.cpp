// Every call a page can make, on both transports, against what the shell answers: the value,
// "not allowed by ACL", "not found", no answer at all, the transport failure, or 405. Refused
// calls are refused before their payload is read.
#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge_fixture.h"
#include "core/bridge/bridge_names.h"

namespace quivo {
namespace {

using testing::BridgeFixture;
using testing::kTestKey;
using testing::local_origin;

// Both transports are driven by the same tables: http goes through answer_http and message through
// answer_posted, and each result is brought to one Outcome, so a single expected value can serve
// both.
enum class Transport { http, message };

// One form for the results of both transports. The text stays empty for no_answer and transport,
// so comparing kind and text is enough to compare whole outcomes.
struct Outcome {
    // The kind method stands for status 405 and transport for the status header of that name; only
    // call_http can give these two. call_message gives value, refused or no_answer.
    enum Kind { value, refused, no_answer, method, transport } kind;
    std::string text;  // the value as JSON, or the refusal text
};

// Makes an owning string of a view, because the hosts below are joined with + and a string_view
// has no such operator with a string.
std::string scheme(std::string_view word) {
    return std::string(word);
}
// Held without a trailing slash: the cases append ":8080", "/" or "/index.html" to it to make
// other addresses.
const std::string kLocal = local_origin();

// "quivo" -> "%71uivo".
std::string percent_encoded_first_letter(const std::string& word) {
    // The word must not be empty, since front() of an empty string is undefined. The cast to
    // unsigned char keeps the table index from going negative for a byte above 0x7F. For 'q',
    // which is 0x71, the high half gives 7 and the low half 1, hence "%71".
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto first = static_cast<unsigned char>(word.front());
    return std::string{'%', kHex[first >> 4], kHex[first & 15]} + word.substr(1);
}
const std::string kContent = scheme(kContentWord);

// Sends one call as an HTTP request and sorts the answer by the first sign that fits: withheld,
// then status 405, then the quivo-status header. The order matters, because a later step reads the
// body in a way that an earlier kind of answer does not support.
Outcome call_http(BridgeFixture& bridge, const std::string& method,
                  const std::vector<std::string>& origins, const std::string& name,
                  const std::optional<std::string>& key,
                  const BridgeCaller& caller = testing::main_caller()) {
    HttpRequest request;
    request.method = method;
    request.address = testing::call_address(name);
    // One header for each entry, so an empty list sends no Origin at all and a list of two sends
    // it twice; the table has a row for both.
    for (const std::string& origin : origins) {
        request.headers.emplace_back("Origin", origin);
    }
    // Two different callback numbers, the same pair that call_message posts. The next header is
    // written in mixed case while other requests here use lower case; HTTP header names do not
    // depend on case, so both spellings must work.
    request.headers.emplace_back("quivo-callback", "11");
    request.headers.emplace_back("Quivo-Error", "12");
    // No key leaves the header out, while an empty key sends it with an empty value. These are
    // separate rows and both must end without an answer.
    if (key) {
        request.headers.emplace_back("quivo-key", *key);
    }
    request.headers.emplace_back("content-type", "application/json");
    const std::string body = "{\"event\":\"x\"}";
    request.body.assign(body.begin(), body.end());
    // Called when the headers and the body are complete, as it takes the finished request. The
    // other POST requests in these tests go through it as well.
    testing::as_sent(request);
    const HttpAnswer answer = bridge.dispatcher->answer_http(request, caller);
    // Looked at before the status, headers and body, which mean nothing to the test once the
    // answer is withheld.
    if (answer.withheld) {
        return {Outcome::no_answer, {}};
    }
    const std::string text(answer.body.begin(), answer.body.end());
    // Has to come before the JSON parsing at the end: the body of a 405 is the plain sentence
    // "only POST and OPTIONS are allowed", which would make the parser throw.
    if (answer.status == 405) {
        return {Outcome::method, text};
    }
    // Stays empty if the header is absent, and such an answer then counts as a refusal. The name
    // is compared exactly, in lower case.
    std::string status;
    for (const auto& [header, value] : answer.headers) {
        if (header == "quivo-status") {
            status = value;
        }
    }
    // The value is kept as raw JSON, quotes included: a title arrives as "\"Quivo\"" and is
    // expected in that form.
    if (status == "ok") {
        return {Outcome::value, text};
    }
    if (status == "transport") {
        return {Outcome::transport, {}};
    }
    // A refusal is a JSON string, so parsing strips the quotes and escapes and leaves the bare
    // sentence. A body that is not a JSON string throws here, which fails the test.
    return {Outcome::refused, nlohmann::json::parse(text).get<std::string>()};
}

// Posts the same call as a JSON message and reads the result out of the script that would settle
// it. The source is the address of the posting document, so callers pass an origin with "/" added.
Outcome call_message(BridgeFixture& bridge, const std::string& source, const std::string& name,
                     const std::optional<std::string>& key,
                     const BridgeCaller& caller = testing::main_caller()) {
    // The ordered form keeps members in the order they are added, so the key, when there is one,
    // stands first in the posted text.
    nlohmann::ordered_json posted;
    if (key) {
        posted["key"] = *key;
    }
    posted["cmd"] = name;
    posted["callback"] = 11;
    posted["error"] = 12;
    posted["call"] = "1";
    // The nested braces make an object, {"event":"x"}, the same payload that call_http sends as
    // its body.
    posted["payload"] = {{"event", "x"}};
    const auto script =
        testing::text_of_script(bridge.dispatcher->answer_posted(posted.dump(), source, caller));
    // No script means that the page hears nothing: neither of its two callbacks is called.
    if (!script) {
        return {Outcome::no_answer, {}};
    }
    const std::string ok_prefix = "window.__QUIVO_DISPATCH__(11,";
    const std::string error_prefix = "window.__QUIVO_DISPATCH__(12,";
    // One cut serves both outcomes because the two prefixes are equally long; that holds only
    // while both callback numbers have two digits. The extra 1 drops the closing parenthesis: from
    // window.__QUIVO_DISPATCH__(11,"Quivo") remains "Quivo" with its quotes.
    const std::string inner =
        script->substr(ok_prefix.size(), script->size() - ok_prefix.size() - 1);
    if (script->starts_with(ok_prefix)) {
        return {Outcome::value, inner};
    }
    // An EXPECT and not an ASSERT, since a fatal assertion returns without a value and so cannot
    // be used in a function that returns an Outcome.
    EXPECT_TRUE(script->starts_with(error_prefix)) << *script;
    return {Outcome::refused, nlohmann::json::parse(inner).get<std::string>()};
}

// One row of the table: what the page sends and what it should get. The description goes into the
// failure message, as all rows share the same checks.
struct Case {
    const char* what;
    std::vector<std::string> origins;  // Origin headers; the first is the document's address
    std::string name;
    // Without a value the key is not sent; an empty string is sent as an empty key.
    std::optional<std::string> key;
    Outcome expected;
    // Set for rows about the Origin header itself (missing, doubled or with a path), which a post,
    // having a single source address, cannot express.
    bool http_only = false;
    // What the message transport gives instead, if not `expected`: posts from documents that may
    // make no call are dropped unread.
    std::optional<Outcome> posted = std::nullopt;
};

// Runs each row over both transports, unless it is for HTTP only, and checks the answer along with
// the count of payloads read.
TEST(BridgeCallTable, OriginNameAndKeyDecideTheAnswerOnBothTransports) {
    // Starts with a space because it is joined straight after the name: "Command window:title" +
    // acl.
    const std::string acl = " not allowed by ACL";
    const auto refused = [](std::string text) {
        return Outcome{Outcome::refused, std::move(text)};
    };
    const Outcome title{Outcome::value, "\"Quivo\""};
    const Outcome none{Outcome::no_answer, {}};
    // Expected only where no Origin arrives: a failure of the transport, kept apart from a
    // refusal.
    const Outcome lost{Outcome::transport, {}};
    // The rows show which check wins over HTTP. Without the right key there is no answer, even for
    // a remote page calling the unknown "greet". With the key, an unknown name is "not found" from
    // a local and a remote page alike. A known operation is "not allowed by ACL" if the origin is
    // not local or the change is not granted. A granted operation whose group is not set up, such
    // as tray:create, is again "not found".
    const std::vector<Case> cases = {
        {"local page, granted query", {kLocal}, "window:title", kTestKey, title},
        {"local page with a port", {kLocal + ":8080"}, "window:title", kTestKey, title},
        {"local page in upper case (the same host)",
         {"HTTP://" + kContent + ".LOCALHOST"},
         "window:title",
         kTestKey,
         title},
        {"local page, refused change",
         {kLocal},
         "window:set_title",
         kTestKey,
         refused("Command window:set_title" + acl)},
        {"local page, granted event", {kLocal}, "event:emit", kTestKey, {Outcome::value, "null"}},
        {"local page, granted tray operation of a group not set up",
         {kLocal},
         "tray:create",
         kTestKey,
         refused("Command tray:create not found")},
        {"local page, granted path operation of a group not set up",
         {kLocal},
         "path:join",
         kTestKey,
         refused("Command path:join not found")},
        {"local page, no colon", {kLocal}, "greet", kTestKey, refused("Command greet not found")},
        {"local page, unknown group",
         {kLocal},
         "nothing:here",
         kTestKey,
         refused("Command nothing:here not found")},
        {"local page, unknown operation",
         {kLocal},
         "window:fly",
         kTestKey,
         refused("Command window:fly not found")},
        {"remote application",
         {"https://quivo.korvanex.io"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"remote application, refused change",
         {"https://quivo.korvanex.io"},
         "window:set_title",
         kTestKey,
         refused("Command window:set_title" + acl),
         false,
         none},
        {"remote application, not an operation",
         {"https://quivo.korvanex.io"},
         "greet",
         kTestKey,
         refused("Command greet not found"),
         false,
         none},
        {"https form of the local origin",
         {"https://" + kContent + ".localhost"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"content word under another domain",
         {"http://" + kContent + ".evil.test"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"look-alike host",
         {"http://" + kContent + "x.localhost"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"bridge word as host",
         {"http://" + std::string(kBridgeWord) + ".localhost"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"userinfo before the local host",
         {"http://evil@" + kContent + ".localhost"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"local host as userinfo",
         {"http://" + kContent + ".localhost@evil.test"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"trailing dot",
         {"http://" + kContent + ".localhost."},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"percent-encoded host",
         {"http://" + kContent + "%2Elocalhost"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"percent-encoded letter",
         {"http://" + percent_encoded_first_letter(kContent) + ".localhost"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"null origin",
         {"null"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         false,
         none},
        {"missing origin: the runtime lost it", {}, "window:title", kTestKey, lost, true},
        {"doubled origin",
         {kLocal, kLocal},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         true},
        {"origin with a path",
         {kLocal + "/index.html"},
         "window:title",
         kTestKey,
         refused("Command window:title" + acl),
         true},
        {"wrong key", {kLocal}, "window:title", std::string("0123456789abcdefghiJ"), none},
        {"short key", {kLocal}, "window:title", std::string("0123456789"), none},
        {"empty key", {kLocal}, "window:title", std::string(), none},
        {"missing key", {kLocal}, "window:title", std::nullopt, none},
        {"wrong key from a remote page",
         {"https://quivo.korvanex.io"},
         "greet",
         std::string("nope"),
         none},
    };
    for (const Case& c : cases) {
        for (const Transport transport : {Transport::http, Transport::message}) {
            if (transport == Transport::message && c.http_only) {
                continue;
            }
            // A new bridge for each run, so that the payload count checked below belongs to this
            // one call.
            BridgeFixture bridge;
            const Outcome got =
                transport == Transport::http
                    ? call_http(bridge, "POST", c.origins, c.name, c.key)
                    : call_message(bridge, c.origins.empty() ? "" : c.origins.front() + "/", c.name,
                                   c.key);
            const char* over = transport == Transport::http ? "http" : "message";
            // The posted outcome replaces the expected one for messages alone: the remote
            // application calling window:title is refused with a text over HTTP and gets no answer
            // to a post.
            const Outcome& expected =
                transport == Transport::message && c.posted ? *c.posted : c.expected;
            EXPECT_EQ(got.kind, expected.kind) << c.what << " over " << over;
            EXPECT_EQ(got.text, expected.text) << c.what << " over " << over;
            // A refused call, or one without the key, is decided before its payload is read.
            if (expected.kind != Outcome::value) {
                EXPECT_EQ(bridge.dispatcher->payloads_read(), 0u) << c.what << " over " << over;
            }
        }
    }
}

// Goes from the method to the preflight and then to a refused call, all on one bridge, as none of
// these checks depends on a count.
TEST(BridgeCallTable, OnlyPostAndThePreflightAreAcceptedAndEveryAnswerIsReadableAnywhere) {
    BridgeFixture bridge;
    for (const char* method : {"GET", "PUT", "DELETE", "PATCH", "HEAD"}) {
        // Origin, name and key are those of the granted query, so the method alone accounts for
        // the 405.
        const Outcome got = call_http(bridge, method, {kLocal}, "window:title", kTestKey);
        EXPECT_EQ(got.kind, Outcome::method) << method;
        EXPECT_EQ(got.text, "only POST and OPTIONS are allowed") << method;
    }
    // A preflight names the headers it asks for and does not carry them, so this one has no key
    // and comes from a remote origin, yet must be answered with 204.
    HttpRequest preflight{
        "OPTIONS",
        testing::call_address("window:title"),
        {{"Origin", "https://quivo.korvanex.io"}, {"Access-Control-Request-Headers", "quivo-key"}},
        {}};
    const HttpAnswer answer = bridge.dispatcher->answer_http(preflight, testing::main_caller());
    EXPECT_FALSE(answer.withheld);
    EXPECT_EQ(answer.status, 204);
    const HeaderList& headers = answer.headers;
    auto value = [&headers](std::string_view name) {
        for (const auto& [header, text] : headers) {
            if (header == name) {
                return text;
            }
        }
        return std::string("<none>");
    };
    EXPECT_EQ(value("access-control-allow-origin"), "*");
    EXPECT_EQ(value("access-control-allow-methods"), "POST, OPTIONS");
    // Compared as a list: a header named inside another ("quivo-call" in "quivo-callback") is not
    // allowed by it.
    std::vector<std::string> allowed;
    const std::string listed = value("access-control-allow-headers");
    // For "a, b" the first pass takes "a" and moves start to 2; the second finds no comma, takes "
    // b" up to the end at 4, trims it to "b" and sets start to 5, which ends the loop.
    for (std::size_t start = 0; start <= listed.size();) {
        std::size_t end = listed.find(',', start);
        // The end of the text stands in for a missing comma. With npos left as it is, end + 1
        // would wrap round to 0 and the loop would start again without end.
        end = end == std::string::npos ? listed.size() : end;
        std::string item = listed.substr(start, end - start);
        // An item of spaces alone becomes empty here, and the next line then erases nothing,
        // because npos + 1 is 0.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        allowed.push_back(item);
        start = end + 1;
    }
    // Browsers ask for content-type as well, since application/json is not among the types that a
    // cross-origin request may send without a preflight. A header left out of the list would make
    // the browser block the call itself.
    for (std::string_view header :
         {std::string_view("content-type"), kCallbackHeader, kErrorCallbackHeader, kKeyHeader,
          kLengthHeader, kCallIdHeader}) {
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), header), allowed.end()) << header;
    }
    // A refusal to a remote page, like every other answer, is readable with its status header.
    HttpRequest remote{"POST",
                       testing::call_address("window:title"),
                       {{"Origin", "https://quivo.korvanex.io"},
                        {"quivo-callback", "1"},
                        {"quivo-error", "2"},
                        {"quivo-key", kTestKey}},
                       {}};
    testing::as_sent(remote);
    const HttpAnswer refused = bridge.dispatcher->answer_http(remote, testing::main_caller());
    // These three must stand first and in this order; other headers may follow. The expose header
    // matters because a script on another origin cannot otherwise read quivo-status.
    const HeaderList expected_start = {{"access-control-allow-origin", "*"},
                                       {"access-control-expose-headers", "quivo-status"},
                                       {"quivo-status", "error"}};
    // Must stop the test when there are too few headers: std::equal below takes no end for the
    // second range and would read past it.
    ASSERT_GE(refused.headers.size(), expected_start.size());
    EXPECT_TRUE(std::equal(expected_start.begin(), expected_start.end(), refused.headers.begin()));
}

// A call's own document and the web view's top-level document both decide: a local page framed
// by a remote one is refused like the remote page, on either transport.
TEST(BridgeCallTable, ALocalCallNeedsTheTopLevelDocumentLocalToo) {
    // Pairs the calling document with the page at the top of the web view. The key is right in all
    // rows, so the addresses and the name decide.
    struct Framing {
        const char* what;
        std::string own;        // the call's Origin, or the posting document without its "/"
        std::string top_level;  // the web view's top-level document
        std::string name;
        Outcome expected;
    };
    const Outcome title{Outcome::value, "\"Quivo\""};
    const Outcome acl{Outcome::refused, "Command window:title not allowed by ACL"};
    // Both addresses must be local for the title to come back. Path, query and fragment of the
    // top-level address do not matter ("/outer.html?a=1#b" passes), while an empty or blank one
    // counts as not local. Messages need no column of their own here, as each refusal simply
    // becomes no answer.
    const std::vector<Framing> cases = {
        {"local page as the top-level document", kLocal, kLocal + "/", "window:title", title},
        {"local frame in a local page", kLocal, kLocal + "/outer.html?a=1#b", "window:title",
         title},
        {"local frame in the remote application", kLocal, "https://quivo.korvanex.io/quivo",
         "window:title", acl},
        {"local frame in a plain-http page", kLocal, "http://example.test/", "window:title", acl},
        {"local frame in the https form of the local origin", kLocal,
         "https://" + kContent + ".localhost/", "window:title", acl},
        {"local frame in a look-alike host", kLocal, "http://" + kContent + ".localhost.evil/",
         "window:title", acl},
        {"local frame in a blank page", kLocal, "about:blank", "window:title", acl},
        {"top-level document not known", kLocal, "", "window:title", acl},
        {"remote frame in a local page", "https://quivo.korvanex.io", kLocal + "/", "window:title",
         acl},
        {"framed call of no operation",
         kLocal,
         "https://quivo.korvanex.io/",
         "greet",
         {Outcome::refused, "Command greet not found"}},
    };
    for (const Framing& c : cases) {
        // No incoming address is set, so these rows describe a web view with no navigation under
        // way.
        const BridgeCaller caller{"main", "main", 1, c.top_level};
        for (const Transport transport : {Transport::http, Transport::message}) {
            BridgeFixture bridge;
            const Outcome got = transport == Transport::http
                                    ? call_http(bridge, "POST", {c.own}, c.name, kTestKey, caller)
                                    : call_message(bridge, c.own + "/", c.name, kTestKey, caller);
            const char* over = transport == Transport::http ? "http" : "message";
            // Posts of a document that may make no call are dropped unread: no answer at all.
            const Outcome expected =
                transport == Transport::message && c.expected.kind == Outcome::refused
                    ? Outcome{Outcome::no_answer, {}}
                    : c.expected;
            EXPECT_EQ(got.kind, expected.kind) << c.what << " over " << over;
            EXPECT_EQ(got.text, expected.text) << c.what << " over " << over;
        }
    }
}

// While a top-level navigation is under way, a request may come from the incoming document (a
// frame of it, a page restored from the history without a commit): an HTTP call is then local
// only when both the current and the incoming top-level addresses are.
TEST(BridgeCallTable, DuringANavigationAnHttpCallNeedsTheIncomingDocumentLocalToo) {
    // The call itself is the same in each row: a local origin, window:title and the right key.
    // Only the two top-level addresses change.
    struct Navigation {
        const char* what;
        std::string top_level;
        // No value means that no navigation is under way; an empty string means that one is, to an
        // address not known, and that must be refused.
        std::optional<std::string> incoming;
        Outcome expected;
    };
    const Outcome title{Outcome::value, "\"Quivo\""};
    const Outcome acl{Outcome::refused, "Command window:title not allowed by ACL"};
    // The title is given in two rows only: with no navigation, and from one local page to another.
    // A local target does not help while the current page is still remote.
    const std::vector<Navigation> cases = {
        {"no navigation", kLocal + "/", std::nullopt, title},
        {"to another local page", kLocal + "/", kLocal + "/again.html", title},
        {"to the remote application", kLocal + "/", "https://quivo.korvanex.io/quivo", acl},
        {"to an address not known", kLocal + "/", "", acl},
        {"to a blank page", kLocal + "/", "about:blank", acl},
        {"from the remote application to a local page", "https://quivo.korvanex.io/", kLocal + "/",
         acl},
    };
    for (const Navigation& c : cases) {
        BridgeCaller caller{"main", "main", 1, c.top_level};
        // Assigned only when the row has a value, so that an empty address stays different from
        // none at all.
        if (c.incoming) {
            caller.incoming_address = *c.incoming;
        }
        BridgeFixture bridge;
        const Outcome got = call_http(bridge, "POST", {kLocal}, "window:title", kTestKey, caller);
        EXPECT_EQ(got.kind, c.expected.kind) << c.what;
        EXPECT_EQ(got.text, c.expected.text) << c.what;
    }
}

// Uses the local origin, the query and the key that get the title for the main window, but calls
// from a window named "settings", over HTTP and then by post.
TEST(BridgeCallTable, OtherWindowsAreRefusedLikeRemotePages) {
    BridgeFixture bridge;
    HttpRequest request{"POST",
                        testing::call_address("window:title"),
                        {{"Origin", kLocal},
                         {"quivo-callback", "1"},
                         {"quivo-error", "2"},
                         {"quivo-key", kTestKey}},
                        {}};
    testing::as_sent(request);
    const HttpAnswer answer = bridge.dispatcher->answer_http(request, {"settings", "settings", 1});
    // The body is compared as it was sent, so the quotes of the JSON string are part of the
    // expected text.
    EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()),
              "\"Command window:title not allowed by ACL\"");
    // Its posts are dropped without being read.
    EXPECT_FALSE(bridge.dispatcher->accepts_posts_from(kLocal + "/", {"settings", "settings", 1}));
    // The post is complete apart from a payload, and answer_posted must give no script by itself,
    // whether or not accepts_posts_from was asked first.
    EXPECT_EQ(testing::text_of_script(bridge.dispatcher->answer_posted(
                  "{\"key\":\"" + kTestKey +
                      "\",\"cmd\":\"window:title\",\"callback\":1,\"error\":2,\"call\":\"1\"}",
                  kLocal + "/", {"settings", "settings", 1})),
              std::nullopt);
    // Covers both calls above, since they share this bridge: neither the HTTP refusal nor the
    // dropped post may read a payload.
    EXPECT_EQ(bridge.dispatcher->payloads_read(), 0u);
}

}  // namespace
}  // namespace quivo
