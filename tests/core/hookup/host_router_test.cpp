// Scheme words to handlers: address rewriting, request filters, the handler's answer converted,
// withheld answers, and the shell's own schemes end to end.
#include "core/hookup/host_router.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/base/program_fault.h"
#include "core/config/product_identity.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/content/local_origin.h"
#include "core/hookup/http_reason_phrase.h"
#include "core/hookup/shell_schemes.h"

namespace quivo {
namespace {

// Bytes above 0x7F convert to their unsigned values, and an empty text gives an empty body.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// Every address here is built from the product's scheme words.
const std::string kContent(kContentWord);
const std::string kBridge(kBridgeWord);

// How the web view writes an address of scheme `word`: "http://<word>." followed by `rest`.
std::string web(std::string_view word, std::string_view rest, std::string_view scheme = "http") {
    return std::string(scheme) + "://" + std::string(word) + "." + std::string(rest);
}

// How the scheme's handler sees it: "<word>://" followed by `rest`.
std::string ours(std::string_view word, std::string_view rest) {
    return std::string(word) + "://" + std::string(rest);
}

TEST(SchemeAddress, RewritesEveryOccurrenceOfTheSchemePrefix) {
    const std::string& c = kContent;
    const struct {
        std::string address;
        std::string rewritten;
    } cases[] = {
        {web(c, "localhost/a.html?x=1"), ours(c, "localhost/a.html?x=1")},
        {web(c, "localhost/"), ours(c, "localhost/")},
        {web(c, "localhost"), ours(c, "localhost")},
        {web(c, "other.test/x"), ours(c, "other.test/x")},
        {web(c, "localhost/?next=" + web(c, "localhost/b#" + web(c, "x"))),
         ours(c, "localhost/?next=" + ours(c, "localhost/b#" + ours(c, "x")))},
        {web(c, web(c, "x")), ours(c, ours(c, "x"))},
        // Neither the secure form nor a longer word is this scheme's.
        {web(c, "localhost/", "https"), web(c, "localhost/", "https")},
        {web(c + "x", "localhost/"), web(c + "x", "localhost/")},
        {"", ""},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(rewrite_scheme_address(each.address, c, false), each.rewritten) << each.address;
    }
    // The last argument picks the one form that is rewritten: with true the https prefix is
    // replaced and the plain one is left as it was.
    EXPECT_EQ(rewrite_scheme_address(web(c, "localhost/a", "https"), c, true),
              ours(c, "localhost/a"));
    EXPECT_EQ(rewrite_scheme_address(web(c, "localhost/a"), c, true), web(c, "localhost/a"));
}

// Only the address is rewritten. The Origin header contains the content scheme's web form and must
// come through unchanged, and the escape %20 is not decoded on the way.
TEST(SchemeAddress, RequestKeepsMethodHeadersAndBody) {
    HttpRequest intercepted{"POST",
                            web(kBridge, "localhost/op%20name"),
                            {{"Origin", web(kContent, "localhost")}, {"X-Callback", "7"}},
                            bytes("{\"a\":1}")};
    const Result<HttpRequest> request = build_scheme_request(intercepted, kBridge, false);
    ASSERT_TRUE(request.ok()) << request.error().text();
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->address, ours(kBridge, "localhost/op%20name"));
    EXPECT_EQ(request->headers, intercepted.headers);
    EXPECT_EQ(request->body, intercepted.body);
}

// What a browser writes is taken: characters its URL parser leaves raw and lone percent signs.
// What no browser sends is refused: controls, spaces, quotes, angle brackets, raw non-ASCII
// bytes, a malformed authority. So is an address whose host is not the scheme's, which user
// information in front of another host makes out of a prefix that looks like ours.
TEST(SchemeAddress, TakesBrowserAddressesOfTheSchemesHostsOnly) {
    // The first address puts brackets and a bar in the path, braces, a caret, a backtick and a
    // backslash in the query, and a second "#" in the fragment. A port and a foreign host after
    // the word's dot are accepted, and a foreign address in the query stays as written.
    for (const char* rest :
         {"localhost/a[1]|b?q={x}|y^z`w\\v[0]#f{}#g", "localhost/%zz?%", "localhost/100%",
          "localhost:8080/", "elsewhere.test/x", "localhost/?next=http://elsewhere.test/"}) {
        const std::string address = web(kContent, rest);
        const Result<HttpRequest> request =
            build_scheme_request(HttpRequest{"GET", address, {}, {}}, kContent, false);
        ASSERT_TRUE(request.ok()) << address;
        EXPECT_EQ(request->address, ours(kContent, rest));
    }

    // Position matters: braces and a caret pass in a query but not in a path, and a bracket passes
    // in a path but not in the host. User information is refused even when the host behind it is
    // the scheme's own. The last four have no plain prefix of this scheme at the start: it stands
    // in the path, lacks its dot, or is the secure form.
    const std::string refused[] = {
        web(kContent, "localhost/a b"),
        web(kContent, "localhost/a\tb"),
        web(kContent, "localhost/\x01"),
        web(kContent, "localhost/\x7f"),
        web(kContent, "localhost/caf\xc3\xa9"),
        web(kContent, "localhost/?q=\xff"),
        web(kContent, "localhost/a\"b"),
        web(kContent, "localhost/<b>"),
        web(kContent, "localhost/a{b}"),
        web(kContent, "localhost/a^b"),
        web(kContent, "loc[alhost/"),
        web(kContent, "localhost:80x/"),
        web(kContent, "localhost@elsewhere.example/"),
        web(kContent, "localhost:80@elsewhere.example/docs"),
        web(kContent, "@elsewhere.example/"),
        web(kContent, "localhost:x@" + kContent + ".localhost/"),
        "http://elsewhere.example/" + web(kContent, "localhost/"),
        "http://" + kContent + "/",
        web(kContent, "localhost/", "https"),
    };
    for (const std::string& address : refused) {
        EXPECT_FALSE(build_scheme_request(HttpRequest{"GET", address, {}, {}}, kContent, false))
            << address;
    }
}

// Both shell words are registered with stand-alone handlers, so routing is tested without files or
// real operations. GoogleTest builds a new fixture for each test, so the recorded requests start
// empty.
class HostRouterTest : public ::testing::Test {
  protected:
    HostRouterTest() {
        router.add(kContent, [this](const HttpRequest& request) {
            // Keeps a copy, since the request is only lent to the handler for the call.
            seen.push_back(request);
            HttpAnswer answer;
            // The status is left at its default. The line break in X-Bad would start a second line
            // in the header block, so the converted answer must not contain this header.
            answer.headers = {{"Content-Type", "text/plain"}, {"X-Bad", "a\r\nb"}};
            answer.body = bytes("content");
            return answer;
        });
        router.add(kBridge, [](const HttpRequest&) {
            return HttpAnswer{405, {{"access-control-allow-origin", "*"}}, bytes("no")};
        });
    }

    // Registration order is visible outside: filter_patterns() lists the content scheme first
    // because it was added first.
    HostRouter router;
    // What the content handler received, in order. The bridge handler records nothing.
    std::vector<HttpRequest> seen;
};

// A filter is the scheme's prefix followed by "*", so it covers any host after the word, not just
// localhost.
TEST_F(HostRouterTest, FiltersCoverThePlainFormOfEachScheme) {
    EXPECT_EQ(router.filter_patterns(),
              (std::vector<std::string>{web(kContent, "*"), web(kBridge, "*")}));

    // A router built with true swaps the plain form for the secure one in both its filters and its
    // lookup; it does not accept both.
    HostRouter secure(true);
    // An empty handler can be registered, and is enough here because filters and lookup do not
    // call it.
    secure.add(kContent, {});
    EXPECT_EQ(secure.filter_patterns(), std::vector<std::string>{web(kContent, "*", "https")});
    ASSERT_NE(secure.scheme_for(web(kContent, "localhost/", "https")), nullptr);
    EXPECT_EQ(secure.scheme_for(web(kContent, "localhost/")), nullptr);
}

// The lookup goes by the start of the address. A foreign host after the dot still belongs to the
// scheme, while the same prefix inside a query does not count, nor does an address already in its
// rewritten form.
TEST_F(HostRouterTest, FindsTheSchemeAnAddressBelongsTo) {
    const struct {
        std::string address;
        std::string word;  // empty: not ours
    } cases[] = {
        {web(kContent, "localhost/"), kContent},
        {web(kContent, "localhost/a.html?x=1"), kContent},
        {web(kContent, "other.test/x"), kContent},
        {web(kBridge, "localhost/op"), kBridge},
        {web(kContent, "localhost/", "https"), ""},
        {web(kContent + "x", "localhost/"), ""},
        {"http://" + kContent + "/", ""},
        {"http://localhost/?u=" + web(kContent, "localhost/"), ""},
        {std::string(kRemoteAppAddress), ""},
        {ours(kContent, "localhost/"), ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const HostRouter::Scheme* scheme = router.scheme_for(c.address);
        if (c.word.empty()) {
            EXPECT_EQ(scheme, nullptr) << c.address;
        } else {
            // Stops the test before the null pointer would be dereferenced on the next line.
            ASSERT_NE(scheme, nullptr) << c.address;
            EXPECT_EQ(scheme->word, c.word) << c.address;
        }
    }
}

// Follows one request through the router: the address is rewritten, the handler is called once,
// and its answer becomes a status, a reason phrase, a header block and a body.
TEST_F(HostRouterTest, HandsTheRewrittenRequestToItsHandlerAndConvertsTheAnswer) {
    const std::string address = web(kContent, "localhost/a.html?x=1");
    const HostRouter::Scheme* scheme = router.scheme_for(address);
    ASSERT_NE(scheme, nullptr);
    // The caller passes the address as the web view wrote it; answer() does the rewriting itself.
    const WebResourceAnswer answer =
        router.answer(*scheme, HttpRequest{"GET", address, {{"Accept", "*/*"}}, {}});

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].address, ours(kContent, "localhost/a.html?x=1"));
    EXPECT_EQ(seen[0].headers, (HeaderList{{"Accept", "*/*"}}));

    // The handler set no status, so 200 is the default of HttpAnswer, and the reason phrase is
    // derived from it.
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.reason, "OK");
    // Header names are lowered and each line ends in a single "\n". X-Bad is dropped, while the
    // valid header beside it and the body are kept.
    EXPECT_EQ(answer.header_block, "content-type: text/plain\n");
    EXPECT_EQ(answer.body, bytes("content"));

    const HostRouter::Scheme* bridge = router.scheme_for(web(kBridge, "localhost/x"));
    ASSERT_NE(bridge, nullptr);
    // An error status chosen by a handler goes through the same conversion, headers included.
    const WebResourceAnswer refused =
        router.answer(*bridge, HttpRequest{"GET", web(kBridge, "localhost/x"), {}, {}});
    EXPECT_EQ(refused.status, 405);
    EXPECT_EQ(refused.reason, "Method Not Allowed");
    EXPECT_EQ(refused.header_block, "access-control-allow-origin: *\n");
}

// Both addresses start with the content prefix, so scheme_for() finds a scheme for them. The full
// check comes later, in answer(), which must turn a failure into a 400 before the handler runs.
TEST_F(HostRouterTest, InvalidAddressGetsBadRequestWithoutReachingTheHandler) {
    for (const std::string& address :
         {web(kContent, "localhost/a b"), web(kContent, "localhost@elsewhere.example/")}) {
        const HostRouter::Scheme* scheme = router.scheme_for(address);
        ASSERT_NE(scheme, nullptr) << address;
        const WebResourceAnswer answer =
            router.answer(*scheme, HttpRequest{"GET", address, {}, {}});
        EXPECT_TRUE(seen.empty()) << address;
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.reason, "Bad Request");
        // The content handler would have added a content type and a body, so an empty answer also
        // shows that the router made it.
        EXPECT_TRUE(answer.header_block.empty());
        EXPECT_TRUE(answer.body.empty());
    }
}

// A withheld answer carries the flag through the conversion and loses the header its handler had
// set.
TEST(HostRouter, WithheldAnswerStaysWithheldWithoutStatusOrHeaders) {
    HostRouter router;
    router.add("calls", [](const HttpRequest&) {
        HttpAnswer none;
        none.withheld = true;
        none.headers = {{"x", "y"}};
        return none;
    });
    const std::string address = "http://calls.localhost/a";
    const WebResourceAnswer answer =
        router.answer(*router.scheme_for(address), HttpRequest{"POST", address, {}, {}});
    EXPECT_TRUE(answer.withheld);
    EXPECT_TRUE(answer.header_block.empty());
    EXPECT_TRUE(answer.body.empty());
}

// The expected page is read from the source tree, while the router serves the copy compiled into
// the program, so the two must agree byte for byte. Binary mode keeps line endings from being
// translated.
TEST(ShellSchemes, LandingPageTakesTheWholePathFromAddressToRuntimeAnswer) {
    std::ifstream file(QUIVO_SOURCE_DIR "/desktop-shell/index.html", std::ios::binary);
    ASSERT_TRUE(file) << "desktop-shell/index.html";
    const std::vector<std::uint8_t> page{std::istreambuf_iterator<char>(file), {}};

    // As the shell builds it: from the compiled-in configuration of the window "main".
    const ShellContext context = build_shell_context(embedded_content());
    // Checked before front(), which has no defined result on an empty list.
    ASSERT_EQ(context.config.windows.size(), 1u);
    // A reference into the context, which therefore has to stay alive as long as the window entry
    // is used.
    const WindowEntry& main = context.config.windows.front();
    // Addresses that reached the bridge handler. The handler holds a reference to this list, so it
    // is declared before the router.
    std::vector<std::string> calls;
    const HostRouter router = shell_host_router(
        ContentHandler(*context.files, shell_content_settings(context.config, main)),
        main.use_https_scheme, [&calls](const HttpRequest& request) {
            calls.push_back(request.address);
            return HttpAnswer{204, {}, {}};
        });
    // The plain form is expected because the compiled-in window has the secure form off; turning
    // it on there changes these filters and every address below.
    EXPECT_EQ(router.filter_patterns(),
              (std::vector<std::string>{web(kContent, "*"), web(kBridge, "*")}));

    // The root, the page by name with a query, and a foreign host all lead to the same landing
    // page: the query and the host do not take part in finding the file.
    for (const std::string& address :
         {web(kContent, "localhost/"), web(kContent, "localhost/index.html?x=1"),
          web(kContent, "elsewhere.test/x")}) {
        const HostRouter::Scheme* scheme = router.scheme_for(address);
        ASSERT_NE(scheme, nullptr) << address;
        EXPECT_EQ(scheme->word, kContent);
        const WebResourceAnswer answer =
            router.answer(*scheme, HttpRequest{"GET", address, {{"Accept", "text/html"}}, {}});
        EXPECT_EQ(answer.status, 200) << address;
        EXPECT_EQ(answer.reason, "OK");
        // The whole block is compared, so an added header or a changed order fails too. The
        // allowed origin is the shell's own, not "*".
        EXPECT_EQ(answer.header_block,
                  "access-control-allow-origin: " + local_origin(kContentWord, false) +
                      "\ncontent-type: text/html\n");
        EXPECT_EQ(answer.body, page) << address;
    }

    EXPECT_EQ(router.scheme_for(web(kContent, "localhost/", "https")), nullptr);
    const HostRouter::Scheme* bridge = router.scheme_for(web(kBridge, "localhost/op"));
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(
        router.answer(*bridge, HttpRequest{"POST", web(kBridge, "localhost/op"), {}, {}}).status,
        204);
    // One entry also shows that none of the three content requests ended up at the bridge.
    EXPECT_EQ(calls, std::vector<std::string>{kBridge + "://localhost/op"});
}

// The addresses Chromium makes of local links with characters its URL parser leaves raw (the
// browser tests record them and check that Chromium still makes them): the shell answers each
// with the landing page.
TEST(ShellSchemes, AnswersEveryAddressChromiumMakesOfALocalLink) {
    // Binary mode and getline() remove only the line feed, so a carriage return at the end of a
    // row would stay in the address.
    std::ifstream table(QUIVO_SOURCE_DIR "/tests/browser/link_addresses.tsv", std::ios::binary);
    ASSERT_TRUE(table) << "tests/browser/link_addresses.tsv";
    const ShellContext context = build_shell_context(embedded_content());
    const WindowEntry& main = context.config.windows.front();
    const HostRouter router = shell_host_router(
        ContentHandler(*context.files, shell_content_settings(context.config, main)),
        main.use_https_scheme, [](const HttpRequest&) { return HttpAnswer{}; });
    // The embedded copy is the reference here; the landing page test above compares that copy with
    // the source file.
    const std::vector<std::uint8_t> page = *embedded_content().lookup("/index.html");

    // Counts the rows that were really tested, so that a table with nothing but blank lines and
    // "#" lines cannot pass.
    int addresses = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line.starts_with('#')) {
            continue;
        }
        // A row needs a tab; what follows the first one is appended to the shell's origin. If that
        // part is "/a", the address is the origin followed by "/a".
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        const std::string address = local_origin(kContentWord, false) + line.substr(tab + 1);
        ++addresses;
        const HostRouter::Scheme* scheme = router.scheme_for(address);
        ASSERT_NE(scheme, nullptr) << address;
        const WebResourceAnswer answer = router.answer(*scheme, {"GET", address, {}, {}});
        EXPECT_EQ(answer.status, 200) << address;
        EXPECT_TRUE(answer.body == page) << address;
    }
    // A floor, not an exact count: rows can be added without touching the test.
    EXPECT_GE(addresses, 10);
}

// A call address is cut at the call scheme's own bound, sooner than other schemes': its head
// step sees a name still longer than any operation's, and no more of it whatever its length.
TEST(ShellSchemes, ACallAddressIsCutWhereNoNameCanReach) {
    const ShellContext context = build_shell_context(embedded_content());
    const WindowEntry& main = context.config.windows.front();
    // Lengths of the rewritten addresses as the head step saw them. The lengths alone show where
    // the cut was made.
    std::vector<std::size_t> seen;
    const HostRouter router = shell_host_router(
        ContentHandler(*context.files, shell_content_settings(context.config, main)),
        main.use_https_scheme, [](const HttpRequest&) { return HttpAnswer{}; },
        [&seen](const HttpRequest& head) -> SchemeHeadOutcome {
            seen.push_back(head.address.size());
            // Answering from the head ends the request here, so no body step is needed.
            return HttpAnswer{404, {}, {}};
        });
    const std::string start = "http://" + std::string(kBridgeWord) + ".localhost/";
    // The two forms of the start differ in length, and the head step sees the rewritten one, so
    // the expected sizes are measured from this string.
    const std::string rewritten_start = std::string(kBridgeWord) + "://localhost/";
    // A percent escape spends three characters on one byte, so three times the longest name has
    // room for that name with every byte escaped. The second length, 2097152 characters, lies far
    // beyond the bound.
    for (const std::size_t name : {std::size_t{3} * kLongestCallName, std::size_t{1} << 21}) {
        HttpRequest request{"POST", start + std::string(name, 'x'), {}, {}};
        (void)router.answer_head(*router.scheme_for(request.address), request);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], rewritten_start.size() + 3 * kLongestCallName);  // whole
    // One character past the bound is kept, so a cut address cannot be mistaken for one that just
    // fits.
    EXPECT_EQ(seen[1], rewritten_start.size() + 3 * kLongestCallName + 1);
    // The letters are not escaped, so even the cut name counts as too long for an operation and
    // cannot turn into a valid one by being shortened.
    EXPECT_GT(seen[1] - rewritten_start.size(), kLongestCallName);
}

// The body setting belongs to the registered scheme, so the host can learn from scheme_for()
// whether to read a body before it calls a handler.
TEST(ShellSchemes, OnlyTheBridgeReadsBodiesAndOnlyUpToItsPayloadCap) {
    const ShellContext context = build_shell_context(embedded_content());
    const WindowEntry& main = context.config.windows.front();
    const HostRouter router = shell_host_router(
        ContentHandler(*context.files, shell_content_settings(context.config, main)),
        main.use_https_scheme, [](const HttpRequest&) { return HttpAnswer{}; });
    const std::string content = "http://" + std::string(kContentWord) + ".localhost/";
    const std::string bridge = "http://" + std::string(kBridgeWord) + ".localhost/op";
    // Both lookups are checked first because the expectations below dereference their results.
    ASSERT_NE(router.scheme_for(content), nullptr);
    ASSERT_NE(router.scheme_for(bridge), nullptr);
    EXPECT_EQ(router.scheme_for(content)->body, RequestBodyUse::ignored);
    EXPECT_EQ(router.scheme_for(bridge)->body, RequestBodyUse::read);
    // The cap is 67108864 bytes.
    EXPECT_EQ(kMaxBridgePayloadBytes, 64u * 1024 * 1024);

    // This answer is made without a router or handler, already in converted form. Pages load from
    // another origin than the bridge, so without the "*" header the browser would hide the 413
    // from their scripts.
    const WebResourceAnswer too_large = payload_too_large_answer();
    EXPECT_EQ(too_large.status, 413);
    EXPECT_EQ(too_large.reason, http_reason_phrase(413));
    EXPECT_EQ(too_large.header_block, "access-control-allow-origin: *\n");
    EXPECT_TRUE(too_large.body.empty());
}

// A word becomes both a URL scheme and the first label of a host, which rules out dots, slashes
// and spaces. The empty word, one with a capital letter and one that starts with a digit are
// refused as well.
TEST(HostRouter, RefusesMalformedAndRepeatedWords) {
    HostRouter router;
    router.add(kContent, {});
    EXPECT_THROW(router.add(kContent, {}), ProgramFault);
    for (const char* word : {"", "a.b", "Quivo", "9lives", "a/b", "a b"}) {
        EXPECT_THROW(router.add(word, {}), ProgramFault) << word;
    }
    // The refused calls left nothing behind: only the first registration is listed.
    EXPECT_EQ(router.schemes().size(), 1u);
}

}  // namespace
}  // namespace quivo

namespace quivo {
namespace {

// A body step that answers with what it was made from: the head its scheme's head step saw.
class RecordingBody final : public SchemeBodyStep {
  public:
    // Keeps the address of the head, not a copy, so the request must outlive this step and stay
    // where it is.
    RecordingBody(const HttpRequest& head, std::uint64_t bound) : head_(&head), bound_(bound) {}
    std::uint64_t bytes_to_read() const override { return bound_; }
    HttpAnswer answer(const HttpRequest& request) override {
        // Comparing addresses tells whether the very same object came back, not merely one with
        // equal content.
        const std::string text = (&request == head_ ? "same " : "other ") + request.address + " " +
                                 std::string(request.body.begin(), request.body.end());
        return HttpAnswer{201, {{"X-Step", "body"}}, {text.begin(), text.end()}};
    }

  private:
    const HttpRequest* head_;
    std::uint64_t bound_;
};

// A head step sees the rewritten head once: it answers from it alone, or its body step answers
// the same request once the body is read, reading no more than its bound (never past the payload
// cap and one byte); the scheme's one-step handler is left out.
TEST(HostRouter, AHeadStepAnswersOrHandsItsRequestToTheBodyStepItMade) {
    HostRouter router;
    std::vector<std::string> heads;
    // Calls of the one-step handler; it has to stay at zero because a head step is registered
    // beside it.
    int whole = 0;
    router.add(
        "calls",
        [&whole](const HttpRequest&) {
            ++whole;
            return HttpAnswer{};
        },
        RequestBodyUse::read,
        [&heads](const HttpRequest& head) -> SchemeHeadOutcome {
            heads.push_back(head.address);
            const std::string path = head.address.substr(18);
            if (path == "refused") {
                return HttpAnswer{403, {}, {}};
            }
            // The path is the number of bytes the body step will ask for; stoull() throws on a
            // path that does not start with a number.
            return std::make_unique<RecordingBody>(head, std::stoull(path));
        });
    router.add("plain", [](const HttpRequest&) { return HttpAnswer{}; });
    // Twice the cap, 134217728, is more than the router lets a body step read, so the bound comes
    // back as 67108865. The extra byte lets a reader tell a body of exactly the cap from a larger
    // one.
    const std::string huge = std::to_string(kMaxBridgePayloadBytes * 2);
    const struct {
        std::string address;
        int status;
        std::uint64_t bound;  // of a head let through
        std::string body;     // what the body step answered
    } cases[] = {
        {"http://calls.localhost/14", 201, 14, "same calls://localhost/14 abc"},
        {"http://calls.localhost/0", 201, 0, "same calls://localhost/0 abc"},
        {"http://calls.localhost/" + huge, 201, kMaxBridgePayloadBytes + 1,
         "same calls://localhost/" + huge + " abc"},
        {"http://calls.localhost/refused", 403, 0, ""},
        // Not an address of the scheme: the head step is not asked.
        {"http://calls.localhost@elsewhere.example/1", 400, 0, ""},
    };
    for (const auto& c : cases) {
        const HostRouter::Scheme* scheme = router.scheme_for(c.address);
        ASSERT_NE(scheme, nullptr) << c.address;
        HttpRequest request{"POST", c.address, {}, {}};
        // The request is rewritten in place and lent to the head step, which is why the body step
        // later reports "same" and the rewritten address.
        HostRouter::HeadDecision decided = router.answer_head(*scheme, request);
        // With a head step registered, exactly one of the two is set: a finished answer or a body
        // step.
        ASSERT_NE(decided.answer.has_value(), decided.body != nullptr) << c.address;
        if (decided.body) {
            EXPECT_EQ(HostRouter::body_bytes_to_read(*decided.body), c.bound) << c.address;
            // Three bytes are handed over even where the bound is 0, and the step still gets them:
            // keeping to the bound is up to whoever reads the body, not to answer_body().
            request.body = bytes("abc");
            const WebResourceAnswer answer = HostRouter::answer_body(*decided.body, request);
            EXPECT_EQ(answer.status, c.status) << c.address;
            EXPECT_EQ(answer.header_block, "x-step: body\n") << c.address;
            EXPECT_EQ(std::string(answer.body.begin(), answer.body.end()), c.body) << c.address;
        } else {
            // The 403 comes from the head step, the 400 from the router's own address check.
            EXPECT_EQ(decided.answer->status, c.status) << c.address;
            EXPECT_TRUE(c.body.empty()) << c.address;
        }
    }
    // Four heads for five cases, since the address with user information is turned away before the
    // head step.
    EXPECT_EQ(heads,
              (std::vector<std::string>{"calls://localhost/14", "calls://localhost/0",
                                        "calls://localhost/" + huge, "calls://localhost/refused"}))
        << "each head is seen once, rewritten";
    EXPECT_EQ(whole, 0);
    // A scheme without a head step leaves the request to answer().
    HttpRequest plain{"GET", "http://plain.localhost/x", {}, {}};
    // Neither member set is the third outcome: nothing has been decided, and the caller has to go
    // on with answer().
    const HostRouter::HeadDecision undecided =
        router.answer_head(*router.scheme_for(plain.address), plain);
    EXPECT_FALSE(undecided.answer);
    EXPECT_FALSE(undecided.body);
}

}  // namespace
}  // namespace quivo
