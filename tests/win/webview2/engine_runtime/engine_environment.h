// An environment on the engine: its start (the host, the handshake within its bound) and the
// pages of its web views, all on one browser.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine_browser.h"
#include "page_behaviour.h"

namespace quivo::engine_runtime {

class EngineEnvironment final : public test_runtime::EnvironmentBehaviour {
  public:
    void start(const std::wstring& user_data_folder, const std::wstring& arguments,
               const std::wstring& language, std::function<void(HRESULT)> done) override;
    std::wstring browser_version() const override;
    std::unique_ptr<test_runtime::PageBehaviour> make_page(test_runtime::FakeWebView& view,
                                                           HWND view_window) override;
    bool plays_verb(const std::string& verb) const override;

  private:
    std::shared_ptr<EngineBrowser> browser_ = std::make_shared<EngineBrowser>();
};

// A Windows command line split as the runtime splits its browser arguments (a quoted value with
// spaces stays one argument).
std::vector<std::string> split_arguments(const std::wstring& command_line);

}  // namespace quivo::engine_runtime
