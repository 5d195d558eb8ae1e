// The application: one per process, on the main thread. It owns the shell's context, the event
// loop's state, the hidden message window and the window registry, builds the configured
// windows when the loop starts and ends the run when the last window is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/config/shell_config.h"
#include "core/config/system_version.h"
#include "win/app/message_window.h"
#include "win/app/shell_bridge_hosts.h"
#include "win/base/loop_control.h"
#include "win/base/system_error.h"
#include "win/hookup/shell_page_bridge.h"
#include "win/window/main_window.h"
#include "win/window/window_registry.h"

namespace quivo::win {

class Application {
  public:
    // Creates the event loop (DPI awareness, message window, dark-mode permission, web view
    // runtime probe) and readies the page bridge with the run's key.
    static Result<std::unique_ptr<Application>> create(ShellContext context,
                                                       std::string bridge_key);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the loop until the last window is gone (0), WM_QUIT (0) or a fatal error (reported on
    // standard error, 101). Returns the exit code.
    std::int32_t run();

    const ShellContext& context() const { return context_; }

  private:
    Application(ShellContext context, SystemVersion version);
    void probe_web_view_runtime();
    // The web view of a shown window, with the settings of the window's entry.
    Result<std::unique_ptr<HostedWebView>> create_web_view(MainWindow& window);
    // The ready notification: builds every window entry marked for creation, in order.
    Status create_configured_windows();
    Status create_window(const WindowEntry& entry);
    void on_window_destroyed(const std::string& label);

    ShellContext context_;
    SystemVersion version_;
    bool dark_mode_supported_;
    std::optional<ColourTheme> application_theme_;
    LoopControl loop_;
    std::unique_ptr<MessageWindow> message_window_;
    std::optional<bool> runtime_available_;
    // The page bridge's answers from the system, over windows_ (only referred to here, used
    // once the loop runs). Declared first so that they go last: the windows and the bridge go
    // before them.
    ShellBridgeHosts bridge_hosts_{windows_, &loop_};
    std::shared_ptr<ShellPageBridge> page_bridge_;
    WindowRegistry windows_;
    // Creates the web view in a shown window.
    WebViewFactory web_view_factory_;
};

}  // namespace quivo::win
