// Scripted pages: the stand-in's deterministic behaviour, whose page events come from the event
// script and WM_COPYDATA lines (test_runtime.h), not from a browser.
#pragma once

#include "page_behaviour.h"

namespace quivo::test_runtime {

class ScriptedPage final : public PageBehaviour {
  public:
    explicit ScriptedPage(FakeWebView& view) : view_(view) {}

    void navigate(const std::wstring& uri) override;
    void open_dropped_file(const std::wstring& address) override;
    void reload() override {}
    void history(int) override {}
    void stop() override {}
    void add_document_script(const std::wstring&, const std::wstring&) override {}
    void remove_document_script(const std::wstring&) override {}
    void execute_script(const std::wstring& source,
                        std::function<void(HRESULT, const std::wstring&)> done) override;
    void post_message(const std::wstring&, bool) override {}
    void filters_changed(const std::vector<std::wstring>&) override {}
    void bounds_changed(const RECT&) override {}
    void visibility_changed(bool) override {}
    void focus() override {}
    void color_scheme_changed(COREWEBVIEW2_PREFERRED_COLOR_SCHEME) override {}
    void settings_changed() override {}
    void close() override {}
    // A page that loops: the completions of scripts wait until it stops, and so does the
    // user's input. Like the real runtime, it is reported unresponsive every few seconds only
    // while input waits for it: a page looping with nobody typing is never reported.
    void hang(bool hung) override;
    // The same for `ticks` ticks of `interval` ms (a long script), reported at each tick while
    // input waits; then it runs what waited.
    void busy(int ticks, UINT interval) override;
    void input() override;

  private:
    // The real runtime's interval between reports of a page that stays unresponsive.
    static constexpr UINT kHungReportInterval = 2000;

    void start_busy(int ticks, UINT interval);
    void schedule_tick(unsigned generation);
    void tick(unsigned generation);
    void end_busy();

    FakeWebView& view_;  // owns this page
    bool busy_ = false;
    int ticks_left_ = 0;  // -1: until "hang off"
    UINT interval_ = 0;
    // Bumped at every start and end, so the ticks of an earlier spell do nothing.
    unsigned generation_ = 0;
    int inputs_waiting_ = 0;
    std::vector<std::function<void(HRESULT, const std::wstring&)>> held_;
    // Ticks posted for later hold this, so that they do nothing once the page has gone.
    std::shared_ptr<ScriptedPage*> self_ = std::make_shared<ScriptedPage*>(this);
};

class ScriptedEnvironment final : public EnvironmentBehaviour {
  public:
    void start(const std::wstring& user_data_folder, const std::wstring& arguments,
               const std::wstring& language, std::function<void(HRESULT)> done) override;
    std::wstring browser_version() const override { return L"143.0.3650.58"; }
    std::unique_ptr<PageBehaviour> make_page(FakeWebView& view, HWND) override {
        return std::make_unique<ScriptedPage>(view);
    }
    bool plays_verb(const std::string&) const override { return true; }
};

}  // namespace quivo::test_runtime
