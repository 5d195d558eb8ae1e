// Which navigations go ahead: the window's hook first, then each group's, the first refusal
// deciding.
#include "core/hookup/navigation_decision.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/local_origin.h"

namespace quivo {
namespace {

TEST(NavigationDecision, WithoutHooksEveryAddressButFilesIsAllowed) {
    const NavigationDecision decision;
    for (const std::string& address :
         {local_origin(kContentWord, false) + "/", std::string(kRemoteAppAddress),
          std::string("about:blank"), std::string("https://a.test/file:///C:/x"),
          std::string("fil"), std::string()}) {
        EXPECT_EQ(decision.decide(address), NavigationVerdict::allow) << address;
    }
}

// The hook would allow everything, so the denials can only come from the built-in check, and the
// count of 0 shows that the check runs first. The spellings pin that the scheme is compared
// without regard to case.
TEST(NavigationDecision, FileAddressesAreDeniedBeforeAnyHookIsAsked) {
    int asked = 0;
    const NavigationDecision decision(
        [&asked](std::string_view) {
            ++asked;
            return NavigationVerdict::allow;
        },
        {});
    for (const char* address : {"file:///C:/docs/a.txt", "FILE:///C:/x", "File://server/share/y"}) {
        EXPECT_EQ(decision.decide(address), NavigationVerdict::deny) << address;
    }
    EXPECT_EQ(asked, 0);
}

TEST(NavigationDecision, AsksTheWindowThenEachGroupInOrderAndTheFirstDenyWins) {
    std::vector<std::string> asked;
    // Builds a hook that logs its name with the address and refuses one exact address. The name
    // and the refused address are captured by copy because these parameters are gone when the hook
    // runs; the log is captured by reference and must outlive the decision.
    auto hook = [&asked](std::string name, std::string denied) {
        return [&asked, name, denied](std::string_view address) {
            asked.push_back(name + " " + std::string(address));
            return address == denied ? NavigationVerdict::deny : NavigationVerdict::allow;
        };
    };
    // "first" and "second" refuse the same address, so the log shows which one decided: after
    // "first" refuses, "second" must not appear.
    const NavigationDecision decision(hook("window", "https://w.test/"),
                                      {{"first", hook("first", "https://a.test/")},
                                       {"second", hook("second", "https://a.test/")},
                                       {"third", hook("third", "https://c.test/")}});

    EXPECT_EQ(decision.decide("https://ok.test/"), NavigationVerdict::allow);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"window https://ok.test/", "first https://ok.test/",
                                        "second https://ok.test/", "third https://ok.test/"}));

    asked.clear();
    EXPECT_EQ(decision.decide("https://w.test/"), NavigationVerdict::deny);
    EXPECT_EQ(asked, std::vector<std::string>{"window https://w.test/"});

    asked.clear();
    EXPECT_EQ(decision.decide("https://a.test/"), NavigationVerdict::deny);
    EXPECT_EQ(asked, (std::vector<std::string>{"window https://a.test/", "first https://a.test/"}));

    asked.clear();
    EXPECT_EQ(decision.decide("https://c.test/"), NavigationVerdict::deny);
    // Window, first and second allow this address and third refuses it, which makes four entries:
    // a refusal by the last group still counts.
    EXPECT_EQ(asked.size(), 4u);
}

}  // namespace
}  // namespace quivo
