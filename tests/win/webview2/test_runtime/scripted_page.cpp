#include "scripted_page.h"

#include <utility>

#include "fake_web_view.h"

namespace quivo::test_runtime {

void ScriptedPage::navigate(const std::wstring& uri) {
    Runtime::get().post([view = Ref<FakeWebView>::share(&view_), uri] {
        view->navigation(uri, FALSE);
        Runtime::get().play_script_once();
    });
}

void ScriptedPage::open_dropped_file(const std::wstring& address) {
    view_.navigation(address, TRUE);
}

void ScriptedPage::execute_script(const std::wstring&,
                                  std::function<void(HRESULT, const std::wstring&)> done) {
    // Like the real runtime: the script runs in the top-level document, and in the next one
    // when a navigation has started.
    Runtime::get().log("event script document=" + std::to_string(view_.script_document()));
    if (busy_) {
        // A page stuck in a loop runs nothing it is sent: the completion waits.
        held_.push_back(std::move(done));
        return;
    }
    Runtime::get().post([done = std::move(done)] { done(S_OK, L"null"); });
}

void ScriptedPage::hang(bool hung) {
    if (hung) {
        start_busy(-1, kHungReportInterval);
    } else {
        end_busy();
    }
}

void ScriptedPage::busy(int ticks, UINT interval) {
    if (ticks > 0) {
        start_busy(ticks, interval);
    }
}

void ScriptedPage::input() {
    if (!busy_) {
        Runtime::get().log("event input taken");
        return;
    }
    ++inputs_waiting_;
    Runtime::get().log("event input waits");
}

void ScriptedPage::start_busy(int ticks, UINT interval) {
    busy_ = true;
    ticks_left_ = ticks;
    interval_ = interval;
    schedule_tick(++generation_);
}

void ScriptedPage::schedule_tick(unsigned generation) {
    Runtime::get().post_later(interval_, [self = std::weak_ptr(self_), generation] {
        if (auto page = self.lock()) {
            (*page)->tick(generation);
        }
    });
}

void ScriptedPage::tick(unsigned generation) {
    if (generation != generation_ || !busy_) {
        return;
    }
    const bool last = ticks_left_ > 0 && --ticks_left_ == 0;
    if (!last) {
        schedule_tick(generation);
    }
    // The real runtime reports a renderer that has not answered the user's input, and only it.
    // The host's handler may close the view, and this page with it.
    const std::weak_ptr<ScriptedPage*> self = self_;
    if (inputs_waiting_ > 0) {
        Ref<FakeWebView>::share(&view_)->process_failed(
            COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE);
    }
    if (last && !self.expired()) {
        end_busy();
    }
}

void ScriptedPage::end_busy() {
    if (!busy_) {
        return;
    }
    busy_ = false;
    ++generation_;
    for (; inputs_waiting_ > 0; --inputs_waiting_) {
        Runtime::get().log("event input taken");
    }
    for (auto& done : std::exchange(held_, {})) {
        Runtime::get().post([done = std::move(done)] { done(S_OK, L"null"); });
    }
}

void ScriptedEnvironment::start(const std::wstring&, const std::wstring&, const std::wstring&,
                                std::function<void(HRESULT)> done) {
    Runtime::get().post([done = std::move(done)] { done(S_OK); });
}

std::unique_ptr<EnvironmentBehaviour> make_environment_behaviour() {
    return std::make_unique<ScriptedEnvironment>();
}

}  // namespace quivo::test_runtime
