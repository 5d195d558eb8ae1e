// A web view's page run by the engine: the host calls of PageBehaviour sent as protocol.md's
// messages, and the host's messages raised as the runtime's events and completions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine_browser.h"
#include "engine_view_window.h"
#include "page_behaviour.h"

namespace quivo::engine_runtime {

class EnginePage final : public test_runtime::PageBehaviour {
  public:
    EnginePage(std::shared_ptr<EngineBrowser> browser, test_runtime::FakeWebView& view,
               HWND window);
    ~EnginePage() override;

    void navigate(const std::wstring& uri) override;
    void open_dropped_file(const std::wstring& address) override;
    void reload() override;
    void history(int step) override;
    void stop() override;
    void add_document_script(const std::wstring& id, const std::wstring& source) override;
    void remove_document_script(const std::wstring& id) override;
    void execute_script(const std::wstring& source,
                        std::function<void(HRESULT, const std::wstring&)> done) override;
    void post_message(const std::wstring& text, bool as_json) override;
    void filters_changed(const std::vector<std::wstring>& patterns) override;
    void bounds_changed(const RECT& bounds) override;
    void visibility_changed(bool visible) override;
    void focus() override;
    void color_scheme_changed(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) override;
    void settings_changed() override;
    void close() override;

    // From the browser, on the UI thread.
    void received(const rapidjson::Document& message);
    void browser_exited();

  private:
    // A message for this view: held until the host has made the view.
    void send(MessageWriter& message);
    MessageWriter message(const char* type) const;
    UINT64 navigation_id(const rapidjson::Value& key);
    void resource_request(const rapidjson::Document& message);
    void navigation_starting(const rapidjson::Document& message);

    std::shared_ptr<EngineBrowser> browser_;
    test_runtime::FakeWebView& view_;  // owns this page
    HWND view_window_;
    int number_ = 0;
    bool created_ = false;
    bool closed_ = false;
    std::vector<std::string> held_;
    std::map<std::string, UINT64> navigations_;
    std::set<UINT64> completed_;
    UINT64 last_navigation_ = 0;
    std::int64_t last_call_ = 0;
    std::map<std::int64_t, std::function<void(HRESULT, const std::wstring&)>> scripts_;
    // Addresses and origins of the pre-flights seen, for the lost-body fault.
    std::set<std::pair<std::string, std::string>> preflighted_;
    std::unique_ptr<EngineViewWindow> window_;
    // Answers that come later (deferrals) check it: gone once the page is closed.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quivo::engine_runtime
