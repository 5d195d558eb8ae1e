// The unresponsive report: when it is raised, how long it lasts, and when it ends.
#include "core/hookup/page_responsiveness.h"

#include <gtest/gtest.h>

namespace quivo {
namespace {

using Clock = PageResponsiveness::Clock;
using std::chrono::seconds;

TEST(PageResponsiveness, AReportLastsUntilThePageIsHeardFromOrTheReportsStop) {
    const Clock::time_point start{};
    PageResponsiveness page;
    EXPECT_TRUE(page.responsive(start)) << "a page nobody reported is responsive";

    page.reported_unresponsive(start);
    EXPECT_FALSE(page.responsive(start));
    EXPECT_FALSE(page.responsive(start + PageResponsiveness::kReportLapse));
    EXPECT_TRUE(page.responsive(start + PageResponsiveness::kReportLapse + seconds(1)))
        << "reports that stopped mean the page recovered";

    // Ten seconds, not whatever the constant says.
    EXPECT_TRUE(page.responsive(start + seconds(11)));

    // Repeated reports keep it unresponsive past the first report's lapse.
    page.reported_unresponsive(start + seconds(8));
    EXPECT_FALSE(page.responsive(start + seconds(15)));

    page.heard_from();
    EXPECT_TRUE(page.responsive(start + seconds(15))) << "a call of the page ends it at once";
}

TEST(PageResponsiveness, AnEventNotRunWithinTheWaitMakesThePageUnresponsive) {
    const Clock::time_point start{};
    const auto wait = PageResponsiveness::kDeliveryWait;
    PageResponsiveness page;
    page.delivery_sent(start);
    EXPECT_TRUE(page.responsive(start + wait - seconds(1))) << "it may still run it";
    page.delivery_sent(start + seconds(2));  // a later one does not restart the wait
    EXPECT_FALSE(page.responsive(start + wait)) << "a page that does not run it hangs";
    page.delivery_run();
    EXPECT_TRUE(page.responsive(start + wait)) << "running it shows the page alive";

    page.delivery_sent(start + seconds(10));
    EXPECT_FALSE(page.responsive(start + seconds(10) + wait));
    page.heard_from();
    EXPECT_TRUE(page.responsive(start + seconds(10) + wait)) << "so does a call of its own";
}

}  // namespace
}  // namespace quivo
