// The engine runtime: the stand-in runtime's objects (test_runtime.h: the same call log, interfaces
// left out and failing calls) with pages run by Chromium. Each environment starts its own engine
// host (host/quivo-engine-host beside the library, a Node program driving one headless Chromium)
// and talks to it over 127.0.0.1 (protocol.md); every COM event is raised on the UI thread.
//
// Variables, read at each environment's creation, besides QUIVO_TEST_RUNTIME_*:
//   QUIVO_ENGINE_HOST       another launcher for the host (a Windows or a Unix path): tests
//   QUIVO_ENGINE_START_MS   the bound on the host's hello and then started (default 20000 ms)
//   QUIVO_ENGINE_PAINT      0: frames are not painted (acknowledged at once)
//   QUIVO_ENGINE_HOST_LOG   the host's diagnostics (Unix path); by default the runtime's log
//                           with ".host" added; QUIVO_CHROMIUM passes through to the host
//
// Script lines (the event script, WM_COPYDATA) played on the engine: lose-bodies,
// process-failed, accelerator-key, drop, drag-leave, text-drop, text-drag-leave,
// renew-drop-target, drop-target-window, drop-files-message: the real runtime's faults and what
// the page cannot make. A file dropped on the runtime's own target is opened as a page by
// Chromium, as the real runtime does by default: the page's navigation to its file: address. The
// page's own events (resource, navigate, navigate-start, navigate-commit, frame-message,
// new-window, message, close) come from Chromium, and so does a busy page (its own script: hang,
// busy, input): those lines log "event not-played-here <line>".
//
// Log lines of its own: "event engine started <version>", "event engine failed <cause>" (the
// creation failed), "event engine closed <reason>" (a malformed message ended the connection),
// "event engine browser-exited <reason>", "event engine-host <text>" (the host's log messages),
// "event engine caption-press clicks=N", "event navigation-completed <id> success=N status=N",
// "event source-changed <uri>", "answer accelerator-key vk=N handled=N", "event engine
// first-frame counter=N" (the performance counter when the first frame that came after a
// document's commit was painted; also before the first document).
//
// What it cannot copy of the real runtime:
// - posts of frames: the real runtime raises them on frame objects the shell does not take; the
//   host drops them, and frames get no PostWebMessage of their own;
// - the runtime's own windows and their classes: the view's window is the stand-in's, and so is
//   its drop target, which takes in-page drags as the real one does but hands Chromium no drag
//   (a file dragged onto the view with the pointer reaches it, or the shell's wrapper, through
//   OLE as it would the real one; only a file the target takes itself is opened as a page);
// - RENDER_PROCESS_UNRESPONSIVE and the GPU and utility kinds of ProcessFailed: Chromium reports
//   none of them; the process-failed lines play them;
// - the zoom factor and the rasterization scale as the host sets them (the page follows the
//   window's DPI), SourceChanged's arguments (not declared here: the handlers get null),
//   CanGoBack and CanGoForward (always false), HistoryChanged, downloads, permissions and
//   dialogs (the host answers dialogs), the developer tools window;
// - input beyond the mouse, the wheel, keys and characters: no touch, pen or IME composition,
//   and the cursor does not follow the page.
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
