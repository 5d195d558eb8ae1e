// Texts that documents post to the shell through the runtime's host message channel
// (`window.chrome.webview.postMessage`): read from each WebMessageReceived event and handed to
// the shell's message handler. A message that cannot be read is dropped, and so is one whose
// source or head the handler refuses: its text is then not read whole (it may be large, and any
// document can post).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/hookup/posted_message.h"
#include "win/base/system_error.h"
#include "win/com/event_revoker.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

using quivo::PostedMessage;

struct PostedMessageHandler {
    // Whether a document at this address may post at all; none: every document.
    std::function<bool(std::string_view source)> accepts_source;
    // Whether the text's head (its first kPostedHeadUnits UTF-16 units, as UTF-8) is worth
    // reading the rest; none: every text.
    std::function<bool(std::string_view head)> accepts_head;
    std::function<void(const PostedMessage&)> handle;

    explicit operator bool() const { return static_cast<bool>(handle); }
};

inline constexpr std::size_t kPostedHeadUnits = 4096;

// Reads the message of one WebMessageReceived event; none when `handler` refuses its source or
// its head.
Result<std::optional<PostedMessage>> read_posted_message(
    ICoreWebView2WebMessageReceivedEventArgs& args, const PostedMessageHandler& handler = {});

// Adds the WebMessageReceived handler, kept in `registrations`; it keeps `handler` for as long
// as the runtime keeps it.
Status install_web_message_reception(ICoreWebView2& web_view,
                                     std::shared_ptr<const PostedMessageHandler> handler,
                                     EventRevokers& registrations);

}  // namespace quivo::win
