// What the bridge answers, on either transport: the HTTP answers of the call scheme (every one
// readable by any origin, with the success header exposed), and the script that settles a call
// in the document that posted it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/operation_group.h"
#include "core/content/http_exchange.h"

namespace quivo {

// The refusal texts; `name` is the operation name as sent.
std::string not_allowed_text(std::string_view name);
std::string not_found_text(std::string_view name);
// The error of a call whose id the document used before: it was run, or refused, already.
std::string already_made_text();

// 200 with the value (JSON, or raw bytes) and "ok"; 400 with the error's text as a JSON string.
HttpAnswer http_reply_answer(const Result<BridgeValue>& reply);
// 400 with "transport" as the success header: the call arrived incomplete and was not run; the
// client sends it again by message.
HttpAnswer http_transport_failure_answer();
// The answer to the OPTIONS pre-flight: a cross-origin POST with the bridge's headers may follow.
HttpAnswer http_preflight_answer();
// 405 "only POST and OPTIONS are allowed".
HttpAnswer http_method_not_allowed_answer();

// The script that settles callback `callback` with `reply` in a document (the value of an
// error is its text); raw bytes go as base64 with the form "base64", and the dispatcher hands
// the callback an ArrayBuffer of them. A byte answer keeps its bytes beside the script's ASCII
// head and tail, so that the shell writes their digits straight into the UTF-16 text it runs:
// a 64 MiB image is not also an 85 MiB UTF-8 script before it is widened.
class SettleScript {
  public:
    SettleScript(std::uint32_t callback, Result<BridgeValue> reply);

    // The whole script as UTF-8 (the preview server runs it so).
    std::string text() const;
    // The whole script appended to `script` as UTF-16, its room made at once; false, with
    // `script` as it was, when an answer's text is not UTF-8.
    bool append_utf16(std::u16string& script) const;

  private:
    // The whole script; for bytes, the part before their digits.
    std::string head_;
    std::optional<std::vector<std::uint8_t>> bytes_;
};

// One listener an event reaches in a document: its handler's number and its own id.
struct ReachedListener {
    std::uint32_t handler = 0;
    std::uint32_t id = 0;
};

// The one script that hands event `event` with `payload` (JSON text) to every listener of a
// document in `listeners`: for one, `__QUIVO_EVENT__(handler, {event, id, payload})`; for more,
// `__QUIVO_EVENT__([[handler, id], ...], {event, payload})`, the payload written once. Built
// with its size reserved, so it takes the payload's bytes once more and no further copy.
std::string event_script(std::span<const ReachedListener> listeners, std::string_view event,
                         std::string_view payload);

}  // namespace quivo
