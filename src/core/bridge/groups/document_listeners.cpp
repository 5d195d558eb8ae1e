/*
 * Keeps listeners in one list behind a mutex and turns a raised event into one script per matching
 * listener. Registering, removing and querying work on the list under the lock, while publish only
 * gathers its scripts there and runs them afterwards. A listener removed between those two steps
 * can therefore still be sent its script.
 */
#include "core/bridge/groups/document_listeners.h"

#include <algorithm>

#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_answer.h"
#include "core/bridge/groups/event_group.h"

namespace quivo {

Result<std::string> event_name_argument(const CallArguments& arguments) {
    std::string event = arguments.text("event");
    // The same check serves registering and removing, for the event group and the app group alike,
    // so a malformed name is refused before the list is touched.
    if (!EventGroup::is_valid_event_name(event)) {
        return wrong_argument("event", "a name of letters, digits, '-', '/', ':' and '_'");
    }
    return event;
}

std::uint32_t DocumentListeners::add(const BridgeCaller& caller, std::string event,
                                     std::uint32_t handler) {
    const std::lock_guard held(lock_);
    // Numbers start at 1 and are not given out again after a removal, so a stale number does not
    // hit a newer listener unless the 32-bit counter wraps. Each DocumentListeners object counts
    // for itself.
    const std::uint32_t id = next_id_++;
    listeners_.push_back({caller.document, id, handler, std::move(event),
                          std::string(caller.window_label), std::string(caller.webview_label)});
    return id;
}

void DocumentListeners::remove(DocumentId document, std::string_view event, std::uint32_t id) {
    const std::lock_guard held(lock_);
    // Number, event and document must all match; otherwise nothing is removed and no error is
    // raised.
    std::erase_if(listeners_, [&](const Listener& listener) {
        return listener.id == id && listener.event == event && listener.document == document;
    });
}

void DocumentListeners::remove_document(DocumentId document) {
    const std::lock_guard held(lock_);
    std::erase_if(listeners_,
                  [document](const Listener& listener) { return listener.document == document; });
}

void DocumentListeners::publish(std::string_view event, std::string_view payload,
                                std::optional<std::string_view> target) {
    std::vector<std::pair<DocumentId, std::string>> scripts;
    {
        const std::lock_guard held(lock_);
        // A document that registered twice for the event gets two scripts, in the order of
        // registration.
        for (const Listener& listener : listeners_) {
            if (!listener.reached_by(event, target)) {
                continue;
            }
            // Listener 3 of "saved", raised with the payload 5, receives
            // {"event":"saved","id":3,"payload":5}. The payload is inserted as finished JSON, so
            // text that is not valid JSON would spoil the whole script.
            AnswerWriter delivered;
            delivered.begin_object().key("event").text(listener.event);
            delivered.key("id").integer(listener.id);
            delivered.key("payload").written(payload).end_object();
            scripts.emplace_back(listener.document,
                                 event_script(listener.handler, delivered.json()));
        }
    }
    // Delivered without the lock: a delivery may call back into the bridge.
    for (const auto& [document, script] : scripts) {
        deliver_(document, script);
    }
}

// The answer holds only until the lock is released; callers may use it to skip work, but publish
// matches the listeners afresh.
bool DocumentListeners::anyone_listens(std::string_view event,
                                       std::optional<std::string_view> target) const {
    const std::lock_guard held(lock_);
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& listener) {
        return listener.reached_by(event, target);
    });
}

bool DocumentListeners::listens_in_window(std::string_view event,
                                          std::string_view window_label) const {
    const std::lock_guard held(lock_);
    // Only the window label counts here, whereas a target in reached_by may also match the web
    // view label.
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& listener) {
        return listener.event == event && listener.window_label == window_label;
    });
}

}  // namespace quivo
