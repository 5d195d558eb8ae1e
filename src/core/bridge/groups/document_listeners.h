// Listeners that documents register by event name: each gets a number, may only be removed by
// the document that registered it, and ends with its document. An event reaches a listener as
// the script that calls the event dispatcher with the listener's handler number. The event
// group's subscriptions and the app group's listeners are both kept here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bridge/operation_arguments.h"
#include "core/bridge/operation_group.h"

namespace quivo {

// The longest event name a listener or an emitted event may have.
inline constexpr std::size_t kMaxEventNameBytes = 256;
// How many listeners (of events and of the app) one document may have at once.
inline constexpr std::size_t kMaxListenersPerDocument = 1024;

// The argument "event" of a call that registers or removes a listener, checked to be a valid
// event name of at most kMaxEventNameBytes.
Result<std::string> event_name_argument(const CallArguments& arguments);

class DocumentListeners {
  public:
    // Runs `script` in `document`.
    using Delivery = std::function<void(DocumentId document, const std::string& script)>;

    explicit DocumentListeners(Delivery deliver) : deliver_(std::move(deliver)) {}

    // The new listener's number; the listener belongs to the caller's document, window and web
    // view. Refused once the document has kMaxListenersPerDocument.
    Result<std::uint32_t> add(const BridgeCaller& caller, std::string event, std::uint32_t handler);
    // Removes listener `id` of `event` if `document` registered it.
    void remove(DocumentId document, std::string_view event, std::uint32_t id);
    void remove_document(DocumentId document);

    // Raises `event` with `payload` (JSON text an AnswerWriter wrote) in every document listening
    // to it; with `target`, only in documents whose window or web view has that label. Each
    // document gets one script for all its listeners, built and delivered before the next's.
    void publish(std::string_view event, std::string_view payload,
                 std::optional<std::string_view> target = std::nullopt);
    // Whether a document listens to `event`; with `target`, one of that window or web view.
    bool anyone_listens(std::string_view event,
                        std::optional<std::string_view> target = std::nullopt) const;
    // Whether a document of window `window_label` listens to `event`.
    bool listens_in_window(std::string_view event, std::string_view window_label) const;

  private:
    struct Listener {
        DocumentId document;
        std::uint32_t id;
        std::uint32_t handler;
        std::string event;
        std::string window_label;
        std::string webview_label;

        bool reached_by(std::string_view raised, std::optional<std::string_view> target) const {
            return event == raised &&
                   (!target || window_label == *target || webview_label == *target);
        }
    };

    mutable std::mutex lock_;
    std::vector<Listener> listeners_;
    std::uint32_t next_id_ = 1;
    Delivery deliver_;
};

}  // namespace quivo
