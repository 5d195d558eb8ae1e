/*
 * Checks how a request to a local http address becomes a request of a custom scheme and how the
 * handler's answer becomes what the web view is given. The first tests take the address rewriting
 * and the request building alone. The fixture then joins them in a router with two schemes: an
 * address is first matched to a scheme, and that scheme is then passed with the request to get the
 * answer. The later tests put the bridge's refusal and the shell's real configuration and embedded
 * page behind the same router, so they also fail when those parts change.
 */
#include "core/hookup/scheme_router.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/http_reason_phrase.h"
#include "core/hookup/shell_schemes.h"
#include "core/hookup/unavailable_bridge.h"

namespace quivo {
namespace {

// Copies the characters without a terminating zero, so comparing bodies also compares their exact
// lengths.
std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

TEST(SchemeAddress, RewritesEveryOccurrenceOfTheSchemePrefix) {
    const struct {
        const char* address;
        const char* rewritten;
    } cases[] = {
        {"http://quivo.localhost/a.html?x=1", "quivo://localhost/a.html?x=1"},
        {"http://quivo.localhost/", "quivo://localhost/"},
        {"http://quivo.localhost", "quivo://localhost"},
        {"http://quivo.other.test/x", "quivo://other.test/x"},
        {"http://quivo.localhost/?next=http://quivo.localhost/b#http://quivo.x",
         "quivo://localhost/?next=quivo://localhost/b#quivo://x"},
        {"http://quivo.http://quivo.x", "quivo://quivo://x"},
        // Neither the secure form nor a longer word is this scheme's.
        {"https://quivo.localhost/", "https://quivo.localhost/"},
        {"http://quivox.localhost/", "http://quivox.localhost/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rewrite_scheme_address(c.address, "quivo", false), c.rewritten) << c.address;
    }
    // With the secure flag set only the https form is rewritten, and the plain form stays as it
    // is: the flag switches between the two and does not add one.
    EXPECT_EQ(rewrite_scheme_address("https://quivo.localhost/a", "quivo", true),
              "quivo://localhost/a");
    EXPECT_EQ(rewrite_scheme_address("http://quivo.localhost/a", "quivo", true),
              "http://quivo.localhost/a");
}

// Only the address may differ between the intercepted request and the built one. The escape "%20"
// has to survive as written, since decoding it would put a space into the address, which is itself
// refused.
TEST(SchemeAddress, RequestKeepsMethodHeadersAndBodyAndRejectsInvalidUris) {
    HttpRequest intercepted{"POST",
                            "http://bridge.localhost/op%20name",
                            {{"Origin", "http://quivo.localhost"}, {"X-Callback", "7"}},
                            bytes("{\"a\":1}")};
    const Result<HttpRequest> request = build_scheme_request(intercepted, "bridge", false);
    ASSERT_TRUE(request.ok()) << request.error().text();
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->address, "bridge://localhost/op%20name");
    EXPECT_EQ(request->headers, intercepted.headers);
    EXPECT_EQ(request->body, intercepted.body);

    // Each address breaks one rule of URI syntax: a raw space, an escape without hex digits, bytes
    // outside ASCII, a raw quote, a bracket in the host, a second "#", and a port with a letter.
    // All of them carry the scheme's prefix, so the refusal is not due to a foreign address.
    const char* invalid[] = {
        "http://quivo.localhost/a b",         "http://quivo.localhost/%zz",
        "http://quivo.localhost/caf\xc3\xa9", "http://quivo.localhost/a\"b",
        "http://quivo.loc[alhost/",           "http://quivo.localhost/a#b#c",
        "http://quivo.localhost:80x/",
    };
    for (const char* address : invalid) {
        EXPECT_FALSE(build_scheme_request(HttpRequest{"GET", address, {}, {}}, "quivo", false))
            << address;
    }
}

// A router with two plain schemes whose handlers answer differently, so a test can tell from the
// answer which one ran.
class SchemeRouterTest : public ::testing::Test {
  protected:
    SchemeRouterTest() {
        // The handler keeps a copy of each request in the form it receives it, after the
        // rewriting. It sets no status, so the 200 expected later is the default of the answer
        // type.
        router.add("quivo", [this](const HttpRequest& request) {
            seen.push_back(request);
            HttpAnswer answer;
            // The second value contains a line break. Written into the header block it would end
            // its own line and start another header, so the expected block leaves this header out.
            answer.headers = {{"Content-Type", "text/plain"}, {"X-Bad", "a\r\nb"}};
            answer.body = bytes("content");
            return answer;
        });
        router.add("bridge", [](const HttpRequest&) {
            return HttpAnswer{405, {{"access-control-allow-origin", "*"}}, bytes("no")};
        });
    }

    SchemeRouter router;
    std::vector<HttpRequest> seen;
};

// Patterns come in the order the schemes were added. They keep the dot before the wildcard, in
// line with the prefix that the lookup and the rewriting use.
TEST_F(SchemeRouterTest, FiltersCoverThePlainFormOfEachScheme) {
    EXPECT_EQ(router.filter_patterns(),
              (std::vector<std::string>{"http://quivo.*", "http://bridge.*"}));

    SchemeRouter secure(true);
    // An empty handler is enough here, because this router is only searched and never asked for an
    // answer.
    secure.add("quivo", {});
    EXPECT_EQ(secure.filter_patterns(), std::vector<std::string>{"https://quivo.*"});
    ASSERT_NE(secure.scheme_for("https://quivo.localhost/"), nullptr);
    EXPECT_EQ(secure.scheme_for("http://quivo.localhost/"), nullptr);
}

TEST_F(SchemeRouterTest, FindsTheSchemeAnAddressBelongsTo) {
    const struct {
        const char* address;
        const char* word;  // null: not ours
    } cases[] = {
        {"http://quivo.localhost/", "quivo"},
        {"http://quivo.localhost/a.html?x=1", "quivo"},
        {"http://quivo.other.test/x", "quivo"},
        {"http://bridge.localhost/op", "bridge"},
        {"https://quivo.localhost/", nullptr},
        {"http://quivox.localhost/", nullptr},
        {"http://quivo/", nullptr},
        {"http://localhost/?u=http://quivo.localhost/", nullptr},
        {"https://quivo.korvanex.io/quivo", nullptr},
        {"quivo://localhost/", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const SchemeRouter::Scheme* scheme = router.scheme_for(c.address);
        if (c.word == nullptr) {
            EXPECT_EQ(scheme, nullptr) << c.address;
        } else {
            // Stops the test here when nothing was found, since the next line reads through the
            // pointer.
            ASSERT_NE(scheme, nullptr) << c.address;
            EXPECT_EQ(scheme->word, c.word) << c.address;
        }
    }
}

TEST_F(SchemeRouterTest, HandsTheRewrittenRequestToItsHandlerAndConvertsTheAnswer) {
    const SchemeRouter::Scheme* scheme = router.scheme_for("http://quivo.localhost/a.html?x=1");
    ASSERT_NE(scheme, nullptr);
    const WebResourceAnswer answer = router.answer(
        *scheme, HttpRequest{"GET", "http://quivo.localhost/a.html?x=1", {{"Accept", "*/*"}}, {}});

    // Exactly one call is required before the first element is read, because indexing an empty
    // vector is undefined.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].address, "quivo://localhost/a.html?x=1");
    EXPECT_EQ(seen[0].headers, (HeaderList{{"Accept", "*/*"}}));

    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.reason, "OK");
    // The header name is in lower case, every line ends in a single "\n", and the value with the
    // line break is gone.
    EXPECT_EQ(answer.header_block, "content-type: text/plain\n");
    EXPECT_EQ(answer.body, bytes("content"));

    const SchemeRouter::Scheme* bridge = router.scheme_for("http://bridge.localhost/x");
    ASSERT_NE(bridge, nullptr);
    const WebResourceAnswer refused =
        router.answer(*bridge, HttpRequest{"GET", "http://bridge.localhost/x", {}, {}});
    EXPECT_EQ(refused.status, 405);
    // The handler gave only the number 405; the reason phrase is filled in while the answer is
    // converted.
    EXPECT_EQ(refused.reason, "Method Not Allowed");
    EXPECT_EQ(refused.header_block, "access-control-allow-origin: *\n");
}

// The lookup compares the prefix only, so this address finds its scheme although it contains a
// space. It fails later, when the request is built, and the router answers 400 itself, with no
// headers and no body.
TEST_F(SchemeRouterTest, InvalidAddressGetsBadRequestWithoutReachingTheHandler) {
    const SchemeRouter::Scheme* scheme = router.scheme_for("http://quivo.localhost/a b");
    ASSERT_NE(scheme, nullptr);
    const WebResourceAnswer answer =
        router.answer(*scheme, HttpRequest{"GET", "http://quivo.localhost/a b", {}, {}});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.reason, "Bad Request");
    EXPECT_TRUE(answer.header_block.empty());
    EXPECT_TRUE(answer.body.empty());
}

// The method picks the refusal: POST and OPTIONS get 501, other methods 405. Both carry the header
// that admits any origin, because without it a page from elsewhere could not read the status or
// the text.
TEST(SchemeRouter, BridgeSchemeRefusesEveryCallReadablyForAnyOrigin) {
    SchemeRouter router;
    router.add("bridge", unavailable_bridge_answer);
    const struct {
        const char* method;
        int status;
        const char* reason;
        const char* body;
    } cases[] = {
        {"POST", 501, "Not Implemented", "the page bridge is not available"},
        {"OPTIONS", 501, "Not Implemented", "the page bridge is not available"},
        {"GET", 405, "Method Not Allowed", "only POST and OPTIONS are allowed"},
        {"PUT", 405, "Method Not Allowed", "only POST and OPTIONS are allowed"},
    };
    for (const auto& c : cases) {
        const std::string address = "http://bridge.localhost/some%20operation";
        const SchemeRouter::Scheme* scheme = router.scheme_for(address);
        ASSERT_NE(scheme, nullptr);
        const WebResourceAnswer answer = router.answer(
            *scheme, HttpRequest{c.method, address, {{"Origin", "https://elsewhere.test"}}, {}});
        EXPECT_EQ(answer.status, c.status) << c.method;
        EXPECT_EQ(answer.reason, c.reason) << c.method;
        EXPECT_EQ(answer.header_block,
                  "access-control-allow-origin: *\ncontent-type: text/plain\n");
        EXPECT_EQ(answer.body, bytes(c.body)) << c.method;
    }
}

TEST(ShellSchemes, LandingPageTakesTheWholePathFromAddressToRuntimeAnswer) {
    // Binary mode keeps line endings untranslated, which the byte for byte comparison with the
    // embedded page needs.
    std::ifstream file(QUIVO_SOURCE_DIR "/desktop-shell/index.html", std::ios::binary);
    ASSERT_TRUE(file) << "desktop-shell/index.html";
    // The empty braces make the iterator that marks the end of the stream. The outer braces still
    // select the range constructor, since a stream iterator cannot convert to a byte.
    const std::vector<std::uint8_t> page{std::istreambuf_iterator<char>(file), {}};

    // As the shell builds it: from the compiled-in configuration of the window "main".
    const ShellContext context = build_shell_context(embedded_content());
    // Must come before front(), which is undefined on an empty list. The reference taken next
    // points into the context, so the context has to stay alive while it is used.
    ASSERT_EQ(context.config.windows.size(), 1u);
    const WindowEntry& main = context.config.windows.front();
    const SchemeRouter router = shell_scheme_router(
        ContentHandler(*context.files, shell_content_settings(context.config, main)),
        main.use_https_scheme);
    EXPECT_EQ(router.filter_patterns(),
              (std::vector<std::string>{"http://quivo.*", "http://bridge.*"}));

    // The root, the named page with a query, and an unknown path on another host under the prefix
    // all give the same page with status 200.
    for (const char* address : {"http://quivo.localhost/", "http://quivo.localhost/index.html?x=1",
                                "http://quivo.elsewhere.test/x"}) {
        const SchemeRouter::Scheme* scheme = router.scheme_for(address);
        ASSERT_NE(scheme, nullptr) << address;
        EXPECT_EQ(scheme->word, "quivo");
        const WebResourceAnswer answer =
            router.answer(*scheme, HttpRequest{"GET", address, {{"Accept", "text/html"}}, {}});
        EXPECT_EQ(answer.status, 200) << address;
        EXPECT_EQ(answer.reason, "OK");
        // The origin named is the local one even when the request went to "quivo.elsewhere.test":
        // it does not follow the host asked for, and it is not the "*" of the bridge.
        EXPECT_EQ(answer.header_block,
                  "access-control-allow-origin: http://quivo.localhost\n"
                  "content-type: text/html\n");
        EXPECT_EQ(answer.body, page) << address;
    }

    EXPECT_EQ(router.scheme_for("https://quivo.localhost/"), nullptr);
    const SchemeRouter::Scheme* bridge = router.scheme_for("http://bridge.localhost/op");
    ASSERT_NE(bridge, nullptr);
    // Searching backwards from position 0 can only match at the start, so this is a test for a
    // prefix. The headers after the first line are left open.
    EXPECT_EQ(router.answer(*bridge, HttpRequest{"POST", "http://bridge.localhost/op", {}, {}})
                  .header_block.rfind("access-control-allow-origin: *\n", 0),
              0u);
}

// How a request's body is treated is a property of the scheme, so it is known from the lookup
// alone, before any handler runs.
TEST(ShellSchemes, OnlyTheBridgeReadsBodiesAndOnlyUpToItsPayloadCap) {
    const ShellContext context = build_shell_context(embedded_content());
    const WindowEntry& main = context.config.windows.front();
    const SchemeRouter router = shell_scheme_router(
        ContentHandler(*context.files, shell_content_settings(context.config, main)),
        main.use_https_scheme);
    const std::string content = "http://" + std::string(kContentScheme) + ".localhost/";
    const std::string bridge = "http://" + std::string(kBridgeScheme) + ".localhost/op";
    ASSERT_NE(router.scheme_for(content), nullptr);
    ASSERT_NE(router.scheme_for(bridge), nullptr);
    EXPECT_EQ(router.scheme_for(content)->body, RequestBodyUse::ignored);
    EXPECT_EQ(router.scheme_for(bridge)->body, RequestBodyUse::read);
    // Written out as a number, 67108864 bytes, so that a change of the constant has to be made
    // here too.
    EXPECT_EQ(kMaxBridgePayloadBytes, 64u * 1024 * 1024);

    const WebResourceAnswer too_large = payload_too_large_answer();
    EXPECT_EQ(too_large.status, 413);
    EXPECT_EQ(too_large.reason, http_reason_phrase(413));
    // The refusal of an oversized body has the any-origin header as well, so the calling page can
    // see the 413.
    EXPECT_EQ(too_large.header_block, "access-control-allow-origin: *\n");
    EXPECT_TRUE(too_large.body.empty());
}

// A word has to work both as the scheme of an address and as the label before the dot. Refused are
// the empty word, a dot, a slash, a space, a capital letter and a leading digit, and also a word
// already added.
TEST(SchemeRouter, RefusesMalformedAndRepeatedWords) {
    SchemeRouter router;
    router.add("quivo", {});
    EXPECT_THROW(router.add("quivo", {}), std::invalid_argument);
    for (const char* word : {"", "a.b", "Quivo", "9lives", "a/b", "a b"}) {
        EXPECT_THROW(router.add(word, {}), std::invalid_argument) << word;
    }
    // The refused calls left nothing behind: only the first word is registered.
    EXPECT_EQ(router.schemes().size(), 1u);
}

}  // namespace
}  // namespace quivo
