// What the shell does when a process of the web view's runtime fails. A renderer that exits
// gets its document reloaded, a few times; a page that keeps crashing sends the view to the
// landing page once and then is left alone, so it cannot loop. A renderer reported unresponsive
// is not dead: the runtime repeats that report every few seconds while a page is busy, so it
// changes nothing, and the page is left to recover (the user can still close the window). A
// browser process that exits takes the whole web view with it: the view is recreated in the same
// window, and a browser that keeps dying is given up rather than spun on (the window stays).
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace quivo {

enum class ProcessFailureKind {
    browser_exited,
    render_exited,
    render_unresponsive,
    // Frames' renderers, helpers, the GPU process and the like: the runtime recovers from
    // these itself.
    other,
};

enum class ProcessFailureAction {
    none,
    reload,
    go_to_landing_page,
    recreate_web_view,
    // The browser failed too often: the web view is given up, the window stays empty.
    give_up,
};

class ProcessFailurePolicy {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kMaxReloads = 3;
    static constexpr std::size_t kMaxRecreations = 3;
    static constexpr std::chrono::seconds kWindow{60};

    // The action for a failure of `kind` seen at `now` (times never go backwards), counted
    // against the failures before it.
    ProcessFailureAction decide(ProcessFailureKind kind, Clock::time_point now);

  private:
    std::deque<Clock::time_point> reloads_;
    std::deque<Clock::time_point> recreations_;
    bool landed_ = false;
    Clock::time_point last_render_failure_{};
};

}  // namespace quivo
