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

void ScriptedPage::execute_script(const std::wstring&,
                                  std::function<void(HRESULT, const std::wstring&)> done) {
    // Like the real runtime: the script runs in the top-level document, and in the next one
    // when a navigation has started.
    Runtime::get().log("event script document=" + std::to_string(view_.script_document()));
    if (hung_) {
        // A page stuck in a loop runs nothing it is sent: the completion waits.
        held_.push_back(std::move(done));
        return;
    }
    Runtime::get().post([done = std::move(done)] { done(S_OK, L"null"); });
}

void ScriptedPage::hang(bool hung) {
    hung_ = hung;
    if (hung) {
        return;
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
