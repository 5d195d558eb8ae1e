// The smaller parts of the bridge: the key comparison, the origin rule for document addresses,
// the bound on held calls, and the scripts as injected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/bridge/bridge_key_check.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/bridge_scripts.h"
#include "core/bridge/held_requests.h"
#include "core/bridge/page_origin_check.h"
#include "core/config/product_identity.h"

namespace quivo {
namespace {

TEST(BridgeKey, MatchesOnlyTheWholeKey) {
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
    EXPECT_FALSE(bridge_key_matches("", ""));  // a shell without a key accepts nothing
}

TEST(PageOrigin, DocumentAddressesAreLocalOnlyOnTheContentHostOverHttp) {
    const std::string word(kContentWord);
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

TEST(HeldRequests, AreReleasedWithTheirDocumentAndPastTheBoundTheNewOneIsRefused) {
    HeldRequests<int> held(3);
    EXPECT_EQ(held.hold(1, 10), std::nullopt);
    EXPECT_EQ(held.hold(2, 20), std::nullopt);
    EXPECT_EQ(held.hold(1, 11), std::nullopt);
    EXPECT_TRUE(held.full());
    EXPECT_EQ(held.hold(2, 21), 21);  // at the bound: the new one comes back, the older stay
    EXPECT_EQ(held.size(), 3u);
    EXPECT_EQ(held.release_all_but(2), (std::vector<int>{10, 11}));
    EXPECT_FALSE(held.full());
    EXPECT_EQ(held.hold(2, 22), std::nullopt);  // room again once a document went
    EXPECT_EQ(held.release_all_but(3), (std::vector<int>{20, 22}));
    EXPECT_EQ(held.size(), 0u);
}

TEST(BridgeScripts, SixScriptsInOrderWithTheKeyLabelsAndCallAddressFilledIn) {
    const std::string key = "k<e>y\"";  // quoting is the script builder's job
    const std::vector<std::string> scripts = bridge_scripts({.key = key,
                                                             .window_label = "main",
                                                             .webview_label = "view",
                                                             .bridge_word = kBridgeWord,
                                                             .content_word = kContentWord});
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
    for (std::string_view header :
         {kCallbackHeader, kErrorCallbackHeader, kKeyHeader, kStatusHeader}) {
        EXPECT_NE(scripts[2].find("'" + std::string(header) + "'"), std::string::npos) << header;
    }
    for (const std::string& script : scripts) {
        EXPECT_EQ(script.find("__QUIVO_BRIDGE_KEY__"), std::string::npos);
        EXPECT_EQ(script.find("__QUIVO_WINDOW_LABEL__"), std::string::npos);
        EXPECT_EQ(script.find("__QUIVO_CONTENT_WORD__"), std::string::npos);
        EXPECT_EQ(script.find("\n//"), std::string::npos);  // comments stay in the sources
    }
    for (std::size_t i = 1; i < scripts.size(); ++i) {
        EXPECT_NE(scripts[i].find(kBridgeObjectName), std::string::npos) << i;
    }
    EXPECT_EQ(bridge_call_address("calls", true), "https://calls.localhost/");
}

}  // namespace
}  // namespace quivo
