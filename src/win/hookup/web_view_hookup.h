// What connects a web view to the shell's content and rules: the shell's schemes with their
// handlers, the navigation and new-window decisions, the page bridge's scripts and the handler
// of messages that documents post. Installed once when the web view is created, before its
// first navigation, and alive as long as the web view holds its handlers.
#pragma once

#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "core/config/shell_config.h"
#include "core/hookup/host_router.h"
#include "core/hookup/navigation_decision.h"
#include "win/base/system_error.h"
#include "win/com/event_revoker.h"
#include "win/hookup/web_message_reception.h"
#include "win/hookup/web_resource_interception.h"
#include "win/web_view/web_view_settings.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

class ShellPageBridge;

struct WebViewHookup {
    HostRouter schemes;
    NavigationDecision navigation;
    // None: WebMessageReceived is not handled.
    PostedMessageHandler messages;
    // Added in order, to run in every document before its own scripts.
    std::vector<std::string> document_scripts;
    // None: a withheld answer becomes the 400 answer.
    WithheldRequestKeeper keep_withheld;
    // The page bridge to attach to the web view, with the label of the window; none for a web
    // view without the bridge.
    std::shared_ptr<ShellPageBridge> bridge;
    std::string window_label;
};

// The hookup of the web view of window `entry`: the content scheme served from the context's
// embedded files, the bridge's call scheme answered by `bridge`, a navigation chain of the
// window's own hook (none is configured) and the bridge's groups in order, the bridge's scripts
// and its message transport.
std::shared_ptr<const WebViewHookup> shell_web_view_hookup(const ShellContext& context,
                                                           const WindowEntry& entry,
                                                           std::shared_ptr<ShellPageBridge> bridge);

// Adds the document scripts in order and waits until the runtime has taken each; installs the
// request filters and the WebResourceRequested, NavigationStarting and NewWindowRequested
// handlers, the WebMessageReceived handler when the hookup has a message handler, and attaches
// the bridge. The registrations go into `registrations`, which the web view ends.
Status install_web_view_hookup(ICoreWebView2& web_view,
                               Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                               std::shared_ptr<const WebViewHookup> hookup,
                               EventRevokers& registrations);

// `hookup` as the web view's settings take it: installed on each web view created with them.
HookupInstaller hookup_installer(std::shared_ptr<const WebViewHookup> hookup);
// What ends `hookup` on a web view that goes: the bridge lets go of it and answers the calls it
// holds.
std::function<void()> hookup_releaser(std::shared_ptr<const WebViewHookup> hookup);

}  // namespace quivo::win
