// Texts that documents post to the shell through the runtime's host message channel
// (`window.chrome.webview.postMessage`): read from each WebMessageReceived event and handed to
// the shell's message handler. A message that cannot be read is dropped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/hookup/posted_message.h"
#include "win/base/event_revoker.h"
#include "win/base/system_error.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

using quivo::PostedMessage;

using PostedMessageHandler = std::function<void(const PostedMessage&)>;

// Reads the message of one WebMessageReceived event.
Result<PostedMessage> read_posted_message(ICoreWebView2WebMessageReceivedEventArgs& args);

// Adds the WebMessageReceived handler, kept in `registrations`; it keeps `handler` for as long
// as the runtime keeps it.
Status install_web_message_reception(ICoreWebView2& web_view,
                                     std::shared_ptr<const PostedMessageHandler> handler,
                                     EventRevokers& registrations);

}  // namespace quivo::win
