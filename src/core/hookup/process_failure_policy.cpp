#include "core/hookup/process_failure_policy.h"

namespace quivo {
namespace {

// Forgets the entries older than the window and says whether another one still fits.
bool fits(std::deque<ProcessFailurePolicy::Clock::time_point>& times,
          ProcessFailurePolicy::Clock::time_point now, std::size_t most) {
    while (!times.empty() && now - times.front() >= ProcessFailurePolicy::kWindow) {
        times.pop_front();
    }
    return times.size() < most;
}

}  // namespace

ProcessFailureAction ProcessFailurePolicy::decide(ProcessFailureKind kind, Clock::time_point now) {
    switch (kind) {
        case ProcessFailureKind::render_exited:
            // After the landing page nothing is retried, until a whole window passes without
            // a renderer failure: only the user's own navigation can bring a page back by then,
            // so every automatic action still answers a failure and none can loop.
            if (landed_ && now - last_render_failure_ < kWindow) {
                last_render_failure_ = now;
                return ProcessFailureAction::none;
            }
            if (landed_) {
                landed_ = false;
                reloads_.clear();
            }
            last_render_failure_ = now;
            if (fits(reloads_, now, kMaxReloads)) {
                reloads_.push_back(now);
                return ProcessFailureAction::reload;
            }
            landed_ = true;
            return ProcessFailureAction::go_to_landing_page;
        case ProcessFailureKind::browser_exited:
            if (fits(recreations_, now, kMaxRecreations)) {
                recreations_.push_back(now);
                return ProcessFailureAction::recreate_web_view;
            }
            return ProcessFailureAction::give_up;
        case ProcessFailureKind::render_unresponsive:
        case ProcessFailureKind::other:
            break;
    }
    return ProcessFailureAction::none;
}

}  // namespace quivo
