// What the shell does for each failure of the runtime's processes, in turn.
#include "core/hookup/process_failure_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quivo {
namespace {

using Kind = ProcessFailureKind;
using Action = ProcessFailureAction;

// One failure and the answer it must get. The seconds count from the start of the story, not from
// the previous step, so they must not decrease within a story.
struct Step {
    int at_seconds;
    Kind kind;
    Action expected;
};

// Steps depend on the ones before them: inserting or removing a counted failure can change the
// expected action of later steps.
struct Story {
    const char* name;
    std::vector<Step> steps;
};

class ProcessFailurePolicyTest : public ::testing::TestWithParam<Story> {};

// One policy lives through the whole story, because its answers depend on the failures it has
// already been told of. Each story gets a new policy, so nothing carries over between stories.
TEST_P(ProcessFailurePolicyTest, DecidesEachFailureInTurn) {
    ProcessFailurePolicy policy;
    // Starting an hour after the clock's zero keeps a time one minute before the first failure
    // above zero. The policy gets its time as an argument, so no test waits.
    const auto start = ProcessFailurePolicy::Clock::time_point{} + std::chrono::hours(1);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        EXPECT_EQ(policy.decide(step.kind, start + std::chrono::seconds(step.at_seconds)),
                  step.expected)
            << "failure " << index << " at " << step.at_seconds << " s";
        ++index;
    }
}

// Three failures of a kind within a minute are answered normally and the fourth escalates. A
// failure exactly 60 seconds old has dropped out: with exits at 0, 1 and 2, the one at 60 finds
// only those of 1 and 2 and reloads, while the one at 63 finds 60, 61 and 62 and goes to the
// landing page. The same edge holds after the landing page: going there at 3 allows a reload at
// 63. Where the kinds are mixed, a shared count would make the renderer exit at 3 the fourth
// failure; it still reloads.
const Story kStories[] = {
    {"RendererExitsThreeTimesAreReloaded",
     {{0, Kind::render_exited, Action::reload},
      {1, Kind::render_exited, Action::reload},
      {2, Kind::render_exited, Action::reload}}},
    // A busy page is reported again every few seconds; reloading it would lose what the user
    // typed, and counting the reports would send a page that only was busy to the landing page.
    {"UnresponsiveReportsChangeNothingAndCountForNothing",
     {{0, Kind::render_unresponsive, Action::none},
      {5, Kind::render_unresponsive, Action::none},
      {10, Kind::render_unresponsive, Action::none},
      {15, Kind::render_unresponsive, Action::none},
      {20, Kind::render_unresponsive, Action::none},
      {21, Kind::render_exited, Action::reload},
      {22, Kind::render_unresponsive, Action::none},
      {23, Kind::render_exited, Action::reload},
      {24, Kind::render_exited, Action::reload},
      {25, Kind::render_exited, Action::go_to_landing_page}}},
    {"FourthWithinAMinuteGoesToTheLandingPageThenNothing",
     {{0, Kind::render_exited, Action::reload},
      {10, Kind::render_exited, Action::reload},
      {20, Kind::render_exited, Action::reload},
      {30, Kind::render_exited, Action::go_to_landing_page},
      {31, Kind::render_exited, Action::none},
      {80, Kind::render_exited, Action::none}}},
    {"ReloadsOlderThanAMinuteNoLongerCount",
     {{0, Kind::render_exited, Action::reload},
      {1, Kind::render_exited, Action::reload},
      {2, Kind::render_exited, Action::reload},
      {60, Kind::render_exited, Action::reload},
      {61, Kind::render_exited, Action::reload},
      {62, Kind::render_exited, Action::reload},
      {63, Kind::render_exited, Action::go_to_landing_page}}},
    {"AQuietMinuteAfterTheLandingPageAllowsReloadsAgain",
     {{0, Kind::render_exited, Action::reload},
      {1, Kind::render_exited, Action::reload},
      {2, Kind::render_exited, Action::reload},
      {3, Kind::render_exited, Action::go_to_landing_page},
      {63, Kind::render_exited, Action::reload},
      {64, Kind::render_exited, Action::reload},
      {65, Kind::render_exited, Action::reload},
      {66, Kind::render_exited, Action::go_to_landing_page}}},
    {"BrowserExitsRecreateUpToThreeTimesAMinuteThenGiveUp",
     {{0, Kind::browser_exited, Action::recreate_web_view},
      {5, Kind::browser_exited, Action::recreate_web_view},
      {10, Kind::browser_exited, Action::recreate_web_view},
      {15, Kind::browser_exited, Action::give_up}}},
    {"BrowserExitsAMinuteApartAlwaysRecreate",
     {{0, Kind::browser_exited, Action::recreate_web_view},
      {60, Kind::browser_exited, Action::recreate_web_view},
      {120, Kind::browser_exited, Action::recreate_web_view},
      {180, Kind::browser_exited, Action::recreate_web_view}}},
    {"BrowserAndRendererCountApart",
     {{0, Kind::render_exited, Action::reload},
      {1, Kind::render_exited, Action::reload},
      {2, Kind::browser_exited, Action::recreate_web_view},
      {3, Kind::render_exited, Action::reload},
      {4, Kind::browser_exited, Action::recreate_web_view},
      {5, Kind::render_exited, Action::go_to_landing_page}}},
    {"OtherProcessesAreTheRuntimesOwnBusiness",
     {{0, Kind::other, Action::none},
      {0, Kind::other, Action::none},
      {0, Kind::other, Action::none},
      {0, Kind::other, Action::none},
      {1, Kind::render_exited, Action::reload}}},
};

// The story's name becomes part of the test's name, so it must be unique in the table and made of
// letters and digits, without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Stories, ProcessFailurePolicyTest, ::testing::ValuesIn(kStories),
                         [](const auto& story) { return std::string(story.param.name); });

}  // namespace
}  // namespace quivo
