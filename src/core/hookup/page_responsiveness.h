// Whether the page of a web view can answer for itself, as the close request needs to know: a
// page that listens to it keeps the window open only while it can act on it. The runtime reports
// a busy page's renderer unresponsive again every few seconds for as long as it stays busy, so a
// page counts as unresponsive from such a report until it is heard from again (a call of its
// own, a new document) or the reports have stopped for longer than kReportLapse. The runtime
// reports only a page that ignores the user's input, and a click on the caption is none: a
// page that was sent an event (the close request) and has not run it within kDeliveryWait
// counts as unresponsive too, until it runs it or is heard from.
#pragma once

#include <chrono>
#include <optional>

namespace quivo {

class PageResponsiveness {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::chrono::seconds kReportLapse{10};
    static constexpr std::chrono::seconds kDeliveryWait{3};

    void reported_unresponsive(Clock::time_point now) { last_report_ = now; }
    void heard_from() {
        last_report_.reset();
        delivery_sent_.reset();
    }
    // An event was sent to the page at `now`; the first one not yet run counts.
    void delivery_sent(Clock::time_point now) {
        if (!delivery_sent_) {
            delivery_sent_ = now;
        }
    }
    // The page ran what was sent to it.
    void delivery_run() { delivery_sent_.reset(); }
    bool responsive(Clock::time_point now) const {
        if (delivery_sent_ && now - *delivery_sent_ >= kDeliveryWait) {
            return false;
        }
        return !last_report_ || now - *last_report_ > kReportLapse;
    }

  private:
    std::optional<Clock::time_point> last_report_;
    std::optional<Clock::time_point> delivery_sent_;
};

}  // namespace quivo
