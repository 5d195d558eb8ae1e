// The smaller parts of the bridge: the key comparison, the origin rule for document addresses,
// and the scripts as injected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bridge/bridge_key_check.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/bridge_scripts.h"
#include "core/bridge/page_origin_check.h"
#include "core/config/product_identity.h"

namespace quivo {
namespace {

TEST(BridgeKey, MatchesOnlyTheWholeKey) {
    // Twenty characters. The others differ in the last or the first character only, are one
    // shorter or one longer, are empty, or have the same length with a zero byte in place of the
    // "k". The explicit 20 keeps the part after that zero byte, so the length alone cannot give
    // this one away.
    const std::string key = "abcdefghijklmnopqrst";
    EXPECT_TRUE(bridge_key_matches(key, key));
    const std::vector<std::string> others = {"abcdefghijklmnopqrsT",
                                             "bbcdefghijklmnopqrst",
                                             "abcdefghijklmnopqrs",
                                             "abcdefghijklmnopqrstu",
                                             "",
                                             std::string("abcdefghij\0lmnopqrst", 20)};
    for (const std::string& other : others) {
        EXPECT_FALSE(bridge_key_matches(key, other)) << other;
    }
    // Two empty texts are equal, so a plain comparison would accept them; the empty key needs a
    // rule of its own.
    EXPECT_FALSE(bridge_key_matches("", ""));  // a shell without a key accepts nothing
}

TEST(PageOrigin, DocumentAddressesAreLocalOnlyOnTheContentHostOverHttp) {
    const std::string word(kContentWord);
    // The host must be the content word followed by ".localhost" and nothing more: a longer name
    // that begins or ends with it is remote, and so is the bare word. A port, path, query or
    // fragment does not matter, but https, a user name in front of the host or a space in the path
    // makes the address remote.
    const struct {
        std::string address;
        PageOrigin kind;
    } cases[] = {
        {"http://" + word + ".localhost/", PageOrigin::local},
        {"http://" + word + ".localhost/index.html?x=1#y", PageOrigin::local},
        {"http://" + word + ".localhost:1234/a", PageOrigin::local},
        {"https://" + word + ".localhost/", PageOrigin::remote},
        {"http://" + word + ".localhost.evil.test/", PageOrigin::remote},
        {"http://a." + word + ".localhost/", PageOrigin::remote},
        {"http://" + word + "/", PageOrigin::remote},
        {"http://user:pw@" + word + ".localhost/", PageOrigin::remote},
        {"about:blank", PageOrigin::remote},
        {"file:///C:/x.html", PageOrigin::remote},
        {"", PageOrigin::remote},
        {"http://" + word + ".localhost/a b", PageOrigin::remote},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document_address_kind(c.address, word), c.kind) << c.address;
    }
}

// The check a dispatcher keeps for its calls gives what the functions above give for each call,
// whatever came before: it parses a top-level address once and keeps only the last.
TEST(CallOriginCheck, AgreesWithTheOriginRuleCallAfterCall) {
    const std::string word(kContentWord);
    const std::string local = "http://" + word + ".localhost";
    // The long path gives the check an address of more than 5000 characters to handle, and it must
    // be judged like the short ones, also when it returns after another address.
    const std::string long_local = local + "/" + std::string(5000, 'p');
    const std::vector<std::string> origins = {local,
                                              local + ":8080",
                                              "http://" + word + ".LOCALHOST",
                                              "https://quivo.korvanex.io",
                                              "null",
                                              ""};
    // Neighbouring entries differ, and local ones alternate with remote, empty or malformed ones.
    // A result kept from the previous address would therefore show up as a wrong answer at the
    // next.
    const std::vector<std::string> tops = {local + "/", "https://quivo.korvanex.io/",
                                           local + "/", "",
                                           long_local,  local + "/a b",
                                           long_local,  local + "/"};
    // One object serves all the calls below, because what it keeps between calls is what is being
    // tested. In the second round the first address equals the last of the first round, so the
    // kept result is also used across rounds.
    const CallOriginCheck check(word);
    for (int round = 0; round < 2; ++round) {
        for (const std::string& top : tops) {
            for (const std::string& origin : origins) {
                // The address is cut to 60 characters so that the long one does not flood the
                // failure message.
                SCOPED_TRACE(origin + " in " + top.substr(0, 60));
                const HeaderList headers = {{"origin", origin}};
                // The expected value comes from the functions that keep nothing: first the origin
                // is judged alone, then the top-level address it is framed in.
                const PageOrigin expected =
                    framed_origin_kind(request_origin_kind(headers, word), top, word);
                const CallOrigin got =
                    check.of_http_call(find_single_header(headers, "origin"), top);
                EXPECT_EQ(page_origin_of(got), expected);
                // The reasons have an order. A remote origin is reported as remote_document
                // whatever the top level is; only for a local origin does the top level count, and
                // there an empty address is unknown and another one remote. A local origin under
                // "" thus gives unknown_top_level, while a remote origin under "" gives
                // remote_document.
                if (expected == PageOrigin::remote) {
                    const CallOrigin why = origin_header_kind(origin, word) == PageOrigin::remote
                                               ? CallOrigin::remote_document
                                           : top.empty() ? CallOrigin::unknown_top_level
                                                         : CallOrigin::remote_top_level;
                    EXPECT_EQ(got, why);
                }
                // A document posting from the top-level address, or from the origin's root.
                EXPECT_EQ(page_origin_of(check.of_posted_call(top, top)),
                          framed_origin_kind(document_address_kind(top, word), top, word));
                // For the origins "null" and "" this gives "null/page" and "/page", which are not
                // full addresses; the check has to agree with the rule on those too.
                const std::string page = origin + "/page";
                EXPECT_EQ(page_origin_of(check.of_posted_call(page, top)),
                          framed_origin_kind(document_address_kind(page, word), top, word));
            }
        }
    }
}

// During a top-level navigation an HTTP call of a local page is local only when the incoming
// document is local too; posted calls and pages already remote are judged as before.
TEST(CallOriginCheck, AnHttpCallDuringANavigationNeedsTheIncomingDocumentLocal) {
    const std::string word(kContentWord);
    const std::string local = "http://" + word + ".localhost";
    const HeaderList headers = {{"origin", local}};
    const HeaderMatch origin = find_single_header(headers, "origin");
    const CallOriginCheck check(word);
    // The third argument is the address of the document being navigated to. The calls in the test
    // above leave it out, as there is no navigation.
    EXPECT_EQ(check.of_http_call(origin, local + "/", local + "/next"), CallOrigin::local);
    EXPECT_EQ(check.of_http_call(origin, local + "/", "https://quivo.korvanex.io/"),
              CallOrigin::remote_incoming);
    // An empty incoming address is not given the benefit of the doubt: it counts as remote.
    EXPECT_EQ(check.of_http_call(origin, local + "/", ""), CallOrigin::remote_incoming);
    // The current top level is judged before the incoming one, so a local destination does not
    // help a call from under a remote page.
    EXPECT_EQ(check.of_http_call(origin, "https://quivo.korvanex.io/", local + "/"),
              CallOrigin::remote_top_level);
}

TEST(BridgeScripts, SixScriptsInOrderWithTheKeyLabelsAndCallAddressFilledIn) {
    // The quote inside the key must arrive in the script as an escaped quote, or it would end the
    // string literal early; the angle brackets stay as they are.
    const std::string key = "k<e>y\"";  // quoting is the script builder's job
    const std::vector<std::string> scripts = bridge_scripts({.key = key,
                                                             .window_label = "main",
                                                             .webview_label = "view",
                                                             .bridge_word = kBridgeWord,
                                                             .content_word = kContentWord});
    // Stops the test here on a wrong count, because the lines below index into the list.
    ASSERT_EQ(scripts.size(), 6u);
    EXPECT_NE(scripts[0].find(kMessageShimName), std::string::npos);
    EXPECT_NE(scripts[1].find(kShellMarkerName), std::string::npos);
    EXPECT_NE(scripts[2].find("var key = \"k<e>y\\\"\";"), std::string::npos);
    EXPECT_NE(scripts[2].find("\"http://" + std::string(kBridgeWord) + ".localhost/\""),
              std::string::npos);
    EXPECT_NE(scripts[3].find("window: \"main\", webview: \"view\""), std::string::npos);
    EXPECT_NE(scripts[4].find(kAnswerDispatcherName), std::string::npos);
    EXPECT_NE(scripts[4].find(kEventDispatcherName), std::string::npos);
    EXPECT_NE(scripts[5].find(kDragRegionAttribute), std::string::npos);
    EXPECT_NE(scripts[5].find("\"" + std::string(kContentWord) + "\""), std::string::npos);
    // The script must use the same header names as the native side reads, so they are compared
    // with the shared constants.
    for (std::string_view header :
         {kCallbackHeader, kErrorCallbackHeader, kKeyHeader, kStatusHeader}) {
        EXPECT_NE(scripts[2].find("'" + std::string(header) + "'"), std::string::npos) << header;
    }
    // A placeholder that is still present means its value was not filled in. The last search finds
    // a comment that starts a line.
    for (const std::string& script : scripts) {
        EXPECT_EQ(script.find("__QUIVO_BRIDGE_KEY__"), std::string::npos);
        EXPECT_EQ(script.find("__QUIVO_WINDOW_LABEL__"), std::string::npos);
        EXPECT_EQ(script.find("__QUIVO_CONTENT_WORD__"), std::string::npos);
        EXPECT_EQ(script.find("\n//"), std::string::npos);  // comments stay in the sources
    }
    // Starts at 1 because the first script is not required to mention the bridge object.
    for (std::size_t i = 1; i < scripts.size(); ++i) {
        EXPECT_NE(scripts[i].find(kBridgeObjectName), std::string::npos) << i;
    }
    // The second argument selects https; the address found in the third script above is the http
    // form.
    EXPECT_EQ(bridge_call_address("calls", true), "https://calls.localhost/");
}

}  // namespace
}  // namespace quivo
