// The web view of the main window: the runtime's controller and web view inside a host child
// window that covers the main window's client area. Created once the main window is shown, it
// lives as long as the main window and is released when the window is destroyed.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <memory>

#include "core/config/system_version.h"
#include "core/hookup/process_failure_policy.h"
#include "win/base/loop_control.h"
#include "win/base/system_error.h"
#include "win/base/window_subclass.h"
#include "win/com/com_apartment.h"
#include "win/com/event_revoker.h"
#include "win/web_view/file_drop_target.h"
#include "win/web_view/web_view_settings.h"
#include "win/web_view/web_view_window_hook.h"
#include "win/webview2/webview2_interfaces.h"
#include "win/window/main_window.h"

namespace quivo::win {

// Whether a web view runtime can be found (the loader's own search, with Microsoft's overrides).
// Asked once per process, when the event loop is created.
bool probe_web_view_runtime();

// The runtime's kind of a failed process, as the failure policy tells them apart.
ProcessFailureKind process_failure_kind(COREWEBVIEW2_PROCESS_FAILED_KIND kind);

// The error of a creation that found no runtime.
inline constexpr const char* kNoRuntimeError =
    "Could not find the webview runtime, make sure it is installed";

// What the process knows when a web view is created.
struct WebViewSurroundings {
    bool runtime_available = false;
    SystemVersion version;
    // Where a window procedure's failure ends the run.
    LoopControl* loop = nullptr;
};

class WebView final : public HostedWebView {
  public:
    // Creates the web view in `window`, pumping the thread's messages while the runtime starts.
    // Without a runtime, shows the missing-runtime dialog and creates nothing. Errors read
    // kNoRuntimeError, or "failed to create webview: WebView2 error: " and the system's text.
    static Result<std::unique_ptr<WebView>> create(MainWindow& window,
                                                   const WebViewSettings& settings,
                                                   const WebViewSurroundings& surroundings);
    // Closes the controller and removes the window hook.
    ~WebView() override;

    // What the process-failed event does: reloads the page or goes to the start address as the
    // failure policy says, or recreates the web view in the same host window with the same
    // settings once the runtime has released the old browser's profile folder. Between the
    // system's question whether the session may end and its answer, the runtime's processes go
    // by design: nothing is done then, and one reload or recreation follows if the session
    // goes on.
    HRESULT on_process_failed(ICoreWebView2ProcessFailedEventArgs& args);
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // The controller's bounds in the window's client area.
    Result<PixelRect> bounds() const override;
    // The environment's get_BrowserVersionString.
    Result<std::string> runtime_version() const override;

  private:
    WebView(MainWindow& window, const WebViewSettings& settings,
            const WebViewSurroundings& surroundings);
    // Removes our handlers and releases the runtime's objects; the host window stays.
    void release_runtime();
    // Recreates the web view; a failed attempt is tried once more a little later, and a second
    // failure gives up.
    void recreate();
    friend struct WindowProcedure;
    static constexpr const char* kMessageFailure = "runtime error";
    LRESULT on_host_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LoopControl* loop_for_failures() const { return surroundings_.loop; }
    // Recreates once the old browser has let go of the profile folder.
    void recreate_after_release();
    void on_session(const SessionEnding& session);
    // Leaves the window open and empty, as after a page's window.close(), and says why on
    // standard error: the user keeps the window, and nothing ends the run after start-up.
    void give_up(const Error& error);
    // Listens to BrowserProcessExited of the environment just created, where the runtime has it.
    Status follow_browser_release();
    // Creates the runtime's objects in the host window (made on the first call) and navigates
    // to the start address; a failure reads "failed to create webview: WebView2 error: " and
    // its cause. build_steps takes the steps that follow, in order.
    Status build(const WebViewSettings& settings, const WebViewSurroundings& surroundings);
    Status build_steps(const WebViewSettings& settings, const WebViewSurroundings& surroundings);
    Status ensure_host_window(const WebViewSettings& settings);
    Status create_environment(const WebViewSettings& settings);
    Status create_controller(const WebViewSettings& settings);
    // The page's colour scheme follows the window's theme, now and at every change.
    Status follow_window_theme();
    Status apply_background(const WebViewSettings& settings, const SystemVersion& version);
    Status apply_settings(const WebViewSettings& settings);
    Status add_event_handlers(const WebViewSettings& settings);
    // Keeps the web view in step with the main window, shows it and goes to the start address.
    Status start(const WebViewSettings& settings);

    MainWindow& window_;
    const WebViewSettings settings_;
    const WebViewSurroundings surroundings_;
    ProcessFailurePolicy failure_policy_;
    // COM on the window's thread for the runtime's objects below, which go before it.
    ComApartment com_;
    HWND host_ = nullptr;
    WindowSubclass host_subclass_;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
    Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
    Microsoft::WRL::ComPtr<ICoreWebView2> web_view_;
    // Every event registration of the shell on this web view, removed when it goes.
    EventRevokers events_;
    std::unique_ptr<FileDropRegistration> drop_registration_;
    std::unique_ptr<WebViewWindowHook> hook_;
    WindowSubscription theme_subscription_;

    // What waits for the end of the session's end, or for the old browser's release.
    enum class HeldRecovery { none, reload, recreate };
    HeldRecovery held_recovery_ = HeldRecovery::none;
    bool session_ending_ = false;
    // A recreation waits for BrowserProcessExited.
    bool awaiting_release_ = false;
    int recreation_attempts_ = 0;
    EventRevoker browser_exited_;
    WindowSubscription session_subscription_;
};

}  // namespace quivo::win
