// Whether the page of a web view can answer for itself, as the close request needs to know: a
// page that listens to it keeps the window open only while it can act on it. The runtime reports
// a busy page's renderer unresponsive again every few seconds for as long as it stays busy, so a
// page counts as unresponsive from such a report until it is heard from again (a call of its
// own, a new document) or the reports have stopped for longer than kReportLapse.
#pragma once

#include <chrono>
#include <optional>

namespace quivo {

class PageResponsiveness {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::seconds kReportLapse{10};

    void reported_unresponsive(Clock::time_point now) { last_report_ = now; }
    void heard_from() { last_report_.reset(); }
    bool responsive(Clock::time_point now) const {
        return !last_report_ || now - *last_report_ > kReportLapse;
    }

  private:
    std::optional<Clock::time_point> last_report_;
};

}  // namespace quivo
