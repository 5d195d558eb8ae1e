// A refused call's cause: the page's text stays "not allowed" or "not found", and the line for
// whoever debugs the page says which rule refused it, on both transports; an allowed call makes
// no line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bridge_fixture.h"
#include "core/base/text_excerpt.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/call_refusal.h"
#include "core/bridge/remembered_call_ids.h"

namespace quivo {
namespace {

using testing::kTestKey;
using testing::local_origin;

// The report is a plain function: the lines it was given land here.
std::vector<std::string> reported;

// Checks what a refused bridge call leaves behind. The fixture builds a dispatcher whose report
// function is record, the tests send calls through answer_http and answer_posted, and then they
// compare the page's answer with the lines gathered in reported. That vector is one global, so it
// has to be emptied before calls whose lines are compared. Two tests work without the dispatcher:
// one gives refusal_line oversized input, the other runs RememberedCallIds beside a plain vector.
void record(std::string_view line) {
    reported.emplace_back(line);
}

struct ReportingBridge : ::testing::Test {
    // Declared before the dispatcher, which is given its address: members are destroyed in reverse
    // order, so the table outlives the object pointing to it.
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    std::unique_ptr<BridgeDispatcher> dispatcher;

    ReportingBridge() {
        // Lines recorded by an earlier test in the same process would otherwise still be here.
        reported.clear();
        std::vector<std::unique_ptr<OperationGroup>> groups;
        groups.push_back(std::make_unique<EventGroup>([](DocumentId, const std::string&) {}));
        groups.push_back(std::make_unique<testing::TitleGroup>());
        dispatcher =
            BridgeDispatcher::set_up({kTestKey, std::string(kContentWord), &permissions, &record},
                                     std::move(groups))
                .value();
    }

    // Gives the page's error text when the answer has status 400 and a JSON string as its body.
    // Anything else becomes "<answered>", even a 400 whose body is not a JSON string.
    std::string http_error(std::string_view name, std::string origin, BridgeCaller caller) {
        HttpRequest request{"POST",
                            testing::call_address(name),
                            {{"origin", std::move(origin)},
                             {"quivo-callback", "1"},
                             {"quivo-error", "2"},
                             {"quivo-key", kTestKey}},
                            {}};
        // The count goes up before it is used, so the first call is "1" and no call of a test
        // repeats an earlier id.
        testing::as_sent(request, std::to_string(++id_));
        const HttpAnswer answer = dispatcher->answer_http(request, caller);
        // With exceptions turned off, a body that is not JSON gives a discarded value, for which
        // is_string() is false, instead of throwing out of the test.
        const auto text = nlohmann::json::parse(answer.body, nullptr, false);
        return answer.status == 400 && text.is_string() ? text.get<std::string>() : "<answered>";
    }

    // The fixture is built anew for each test, so the count starts again there.
    int id_ = 0;
};

const std::string kRemote = "https://quivo.korvanex.io";
// The start of a report line; the expected lines in the table leave it out and it is added when
// they are compared.
const std::string kWhy = "quivo: refused ";

// Rows vary the name, the origin header, the window and the top-level address. Five rows refuse
// window:title for different reasons and expect the same page text each time, while the report
// line differs: the page cannot tell the rules apart, the person debugging it can.
TEST_F(ReportingBridge, EachRuleThatRefusesAnHttpCallIsNamedAndThePageTextStaysTheSame) {
    const std::string top = local_origin() + "/";
    const std::string framing = kRemote + "/app";
    const struct {
        // Written as it stands in the call address, so the colon is percent-encoded; both expected
        // texts show it decoded, "window%3Atitle" as "window:title".
        const char* name;
        std::string origin;
        // The last value is the address of the top-level document. The rows with framing and with
        // an empty address differ from an allowed call in that value alone.
        BridgeCaller caller;
        std::string text;  // what the page gets
        std::string line;  // what the report gets
    } cases[] = {
        {"window%3Aset_title",
         local_origin(),
         {"main", "main", 1, top},
         "Command window:set_title not allowed by ACL",
         "\"window:set_title\" from " + local_origin() +
             " (window main): the operation is not granted to pages"},
        {"window%3Atitle",
         local_origin(),
         {"tools", "tools", 1, top},
         "Command window:title not allowed by ACL",
         "\"window:title\" from " + local_origin() +
             " (window tools): the operation is granted to pages of other windows only"},
        {"window%3Atitle",
         kRemote,
         {"main", "main", 1, top},
         "Command window:title not allowed by ACL",
         "\"window:title\" from " + kRemote +
             " (window main): origin is not the local one (own document remote)"},
        {"window%3Atitle",
         local_origin(),
         {"main", "main", 1, framing},
         "Command window:title not allowed by ACL",
         "\"window:title\" from " + local_origin() +
             " (window main): origin is not the local one (top-level document remote)"},
        {"window%3Atitle",
         local_origin(),
         {"main", "main", 1, ""},
         "Command window:title not allowed by ACL",
         "\"window:title\" from " + local_origin() +
             " (window main): origin is not the local one (top-level document not known yet)"},
        // A local origin on another host of the same word is not ours.
        {"window%3Atitle",
         "http://" + std::string(kContentWord) + ".localhost.evil.test",
         {"main", "main", 1, top},
         "Command window:title not allowed by ACL",
         "\"window:title\" from http://" + std::string(kContentWord) +
             ".localhost.evil.test (window main): origin is not the local one (own document "
             "remote)"},
        {"greet",
         local_origin(),
         {"main", "main", 1, top},
         "Command greet not found",
         "\"greet\" from " + local_origin() +
             " (window main): no bridge group has an operation of this name"},
        {"tray%3Acreate",
         local_origin(),
         {"main", "main", 1, top},
         "Command tray:create not found",
         "\"tray:create\" from " + local_origin() +
             " (window main): its group is not set up in this shell"},
        // Not granted wins over the origin: the first rule that fails is named.
        {"window%3Aminimize",
         kRemote,
         {"main", "main", 1, top},
         "Command window:minimize not allowed by ACL",
         "\"window:minimize\" from " + kRemote +
             " (window main): the operation is not granted to pages"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        reported.clear();
        EXPECT_EQ(http_error(c.name, c.origin, c.caller), c.text);
        // Comparing the whole vector also fails on a second line for the same call, which a search
        // for the text would miss.
        EXPECT_EQ(reported, std::vector<std::string>{kWhy + c.line});
    }
    // Allowed calls say nothing, and a caller's own answer is unchanged by the report.
    reported.clear();
    EXPECT_EQ(http_error("window%3Atitle", local_origin(), {"main", "main", 1, top}), "<answered>");
    // A path and query after the local origin leave the top-level document local.
    EXPECT_EQ(http_error("window%3Atitle", local_origin(), {"main", "main", 1, top + "x?y"}),
              "<answered>");
    EXPECT_TRUE(reported.empty());
}

// An HTTP call is reported with its origin header, which has no path; a posted call is reported
// with the full address of the posting page, here ending in "/page.html".
TEST_F(ReportingBridge, APostedCallNamesTheDocumentThatPostedIt) {
    const std::string page = local_origin() + "/page.html";
    const BridgeCaller caller{"main", "main", 1, page};
    // Each call passes its own id, so none looks like a repeat of another.
    const auto post = [&](std::string_view name, std::string_view id) {
        return testing::text_of_script(dispatcher->answer_posted(
            "{\"key\":\"" + kTestKey + "\",\"cmd\":\"" + std::string(name) +
                "\",\"callback\":1,\"error\":2,\"call\":\"" + std::string(id) + "\"}",
            page, caller));
    };
    const auto refused = post("window:set_title", "1");
    // An assertion that stops the test, because the next line dereferences the result.
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->find("Command window:set_title not allowed by ACL"), std::string::npos);
    ASSERT_TRUE(post("nothing:here", "2"));
    EXPECT_TRUE(post("window:title", "3"));
    // Nothing was cleared between the three posts, so the two lines stand in posting order and the
    // allowed window:title has added none.
    EXPECT_EQ(reported, (std::vector<std::string>{
                            kWhy + "\"window:set_title\" from " + page +
                                " (window main): the operation is not granted to pages",
                            kWhy + "\"nothing:here\" from " + page +
                                " (window main): no bridge group has an operation of this name",
                        }));
}

TEST(RefusalLine, RepeatsOnlyAShortExcerptOfWhatThePageSentOnOneLine) {
    // Longer than an excerpt may be, and ending in a line break that must not reach the report.
    const std::string name = std::string(300, 'n') + "\n";
    const std::string from = "http://x.example/\r\n" + std::string(5000, 'a');
    const std::string line =
        refusal_line({RefusalCause::origin, CallOrigin::remote_document}, name, from, "main");
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\r'), std::string::npos);
    // The two inputs are 301 and 5019 bytes; what is left is at most two excerpts and the fixed
    // wording around them.
    EXPECT_LT(line.size(), 2 * kMaxExcerptBytes + 120);
    // The three escaped bytes are the UTF-8 ellipsis that marks the cut. In the address the
    // carriage return and the line feed each become one question mark, hence two of them.
    EXPECT_TRUE(line.starts_with("quivo: refused \"" + std::string(kMaxExcerptBytes, 'n') +
                                 "\xE2\x80\xA6\" from http://x.example/??aaa"))
        << line;
    EXPECT_TRUE(line.ends_with("(window main): origin is not the local one (own document remote)"));
    // An empty address is spelled out instead of leaving a gap, and for this cause nothing is said
    // of the call origin.
    EXPECT_EQ(refusal_line({RefusalCause::not_granted, CallOrigin::local}, "a:b", "", "main"),
              "quivo: refused \"a:b\" from (no address) (window main): the operation is not "
              "granted to pages");
}

// The table of call ids against the plainest model of it: every id remembered until
// kRememberedCallIds newer ones came, ids made to share their places as often as the table lets.
TEST(RememberedCallIds, AgreesWithAListOfTheNewestIds) {
    RememberedCallIds table;
    std::vector<std::uint64_t> newest;
    // A fixed seed gives the same ids on every run, so a failing step can be repeated.
    std::uint64_t state = 12345;
    for (int step = 0; step < 20000; ++step) {
        // The product is meant to overflow: unsigned arithmetic wraps modulo 2^64.
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // Few distinct ids, so repeats and forgotten ones coming back are frequent.
        const std::uint64_t id = (state >> 33) % 3000;
        const bool known = std::find(newest.begin(), newest.end(), id) != newest.end();
        // remember returns true for an id it does not hold. The test stops at the first
        // difference, since later steps would only repeat it.
        ASSERT_EQ(table.remember(id), !known) << "step " << step << " id " << id;
        // A repeated id keeps its old place in the list, so its age counts from when it was first
        // remembered, not from when it was last seen.
        if (!known) {
            newest.push_back(id);
            // The front is the oldest id; once dropped, it counts as new when it comes again.
            if (newest.size() > kRememberedCallIds) {
                newest.erase(newest.begin());
            }
        }
    }
}

}  // namespace
}  // namespace quivo
