// What makes the stand-in's pages: the COM objects are one set, and what a page does when the host
// calls them comes from one of two behaviours, scripted pages (scripted_page.h) or pages run by
// Chromium (the engine runtime). Each runtime library defines
// `make_environment_behaviour()`.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "win/webview2/webview2_interfaces.h"

namespace quivo::test_runtime {

class FakeWebView;

// One web view's page. Called on the UI thread after the COM call was logged and checked; the
// calls that report back raise the web view's events (FakeWebView's page events) later, from the
// UI thread's message dispatching.
class PageBehaviour {
  public:
    virtual ~PageBehaviour() = default;

    virtual void navigate(const std::wstring& uri) = 0;
    // A file dropped on the runtime's own target with external drops allowed: by default the
    // real runtime opens it as a page, a navigation of the page's to the file's `address`.
    virtual void open_dropped_file(const std::wstring& address) = 0;
    virtual void reload() = 0;
    // -1 back, +1 forward.
    virtual void history(int step) = 0;
    virtual void stop() = 0;
    virtual void add_document_script(const std::wstring& id, const std::wstring& source) = 0;
    virtual void remove_document_script(const std::wstring& id) = 0;
    // `done` gets the result as JSON, on the UI thread.
    virtual void execute_script(const std::wstring& source,
                                std::function<void(HRESULT, const std::wstring&)> done) = 0;
    virtual void post_message(const std::wstring& text, bool as_json) = 0;
    // The web view's filter list changed (its patterns, for an engine that pauses requests).
    virtual void filters_changed(const std::vector<std::wstring>& patterns) = 0;
    virtual void bounds_changed(const RECT& bounds) = 0;
    virtual void visibility_changed(bool visible) = 0;
    virtual void focus() = 0;
    virtual void color_scheme_changed(COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) = 0;
    virtual void settings_changed() = 0;
    // The host closed the controller: nothing more is raised for this page.
    virtual void close() = 0;
    // Played "hang on|off" and "busy": a scripted page loops (its script completions wait),
    // for good or for `ticks` ticks of `interval` ms; a page a browser runs is busy by its own
    // script instead, so these do nothing there.
    virtual void hang(bool) {}
    virtual void busy(int /*ticks*/, UINT /*interval*/) {}
    // Played "input": the user's input reaches the page, which takes it unless it is busy.
    virtual void input() {}
};

// One environment's browser.
class EnvironmentBehaviour {
  public:
    virtual ~EnvironmentBehaviour() = default;

    // Gets the environment's browser ready; `done` runs once on the UI thread, with S_OK or the
    // failure the environment's creation completes with.
    virtual void start(const std::wstring& user_data_folder, const std::wstring& arguments,
                       const std::wstring& language, std::function<void(HRESULT)> done) = 0;
    virtual std::wstring browser_version() const = 0;
    // The page of a new web view, whose window is `view_window`.
    virtual std::unique_ptr<PageBehaviour> make_page(FakeWebView& view, HWND view_window) = 0;
    // Whether script verb `verb` can be played on this runtime's pages.
    virtual bool plays_verb(const std::string& verb) const = 0;
};

// The behaviour of a new environment, defined by each runtime library.
std::unique_ptr<EnvironmentBehaviour> make_environment_behaviour();

}  // namespace quivo::test_runtime
