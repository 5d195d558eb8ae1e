// What connects a web view to the shell's content and rules: the shell's schemes with their
// handlers, the navigation and new-window decisions, and the handler of messages that documents
// post. Installed once when the web view is created, before its first navigation, and alive as
// long as the web view holds its handlers.
#pragma once

#include <wrl/client.h>

#include <memory>
#include <span>
#include <string_view>

#include "core/config/shell_config.h"
#include "core/hookup/navigation_decision.h"
#include "core/hookup/scheme_router.h"
#include "win/base/event_revoker.h"
#include "win/base/system_error.h"
#include "win/hookup/web_message_reception.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

struct WebViewHookup {
    SchemeRouter schemes;
    NavigationDecision navigation;
    // None: WebMessageReceived is not handled.
    PostedMessageHandler messages;
};

// The hookup of the web view of window `entry`: the content scheme served from the context's
// embedded files, the bridge's call scheme, and a navigation chain of the window's own hook
// (none is configured) and the page bridge's groups in order (none has a navigation rule), and
// `posted_messages` for the messages its documents post.
std::shared_ptr<const WebViewHookup> shell_web_view_hookup(
    const ShellContext& context, const WindowEntry& entry,
    std::span<const std::string_view> bridge_groups, PostedMessageHandler posted_messages);

// Installs the request filters and the WebResourceRequested, NavigationStarting and
// NewWindowRequested handlers on `web_view`, and the WebMessageReceived handler when the hookup
// has a message handler. The registrations go into `registrations`, which the web view ends.
Status install_web_view_hookup(ICoreWebView2& web_view,
                               Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                               std::shared_ptr<const WebViewHookup> hookup,
                               EventRevokers& registrations);

}  // namespace quivo::win
