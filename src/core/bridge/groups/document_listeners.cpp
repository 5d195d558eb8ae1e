/*
 * Keeps the subscriptions of all documents in one list behind a lock and turns a raised event into
 * one script per document. The number that add hands out is what remove later needs, together with
 * the same event name and document. publish copies its matches under the lock and delivers after
 * releasing it, so a listener removed meanwhile may still be called once. publish and
 * anyone_listens use the same matching rule, so a caller can ask first and spare itself an
 * unneeded payload.
 */
#include "core/bridge/groups/document_listeners.h"

#include <algorithm>

#include "core/bridge/bridge_answer.h"
#include "core/bridge/groups/event_group.h"

namespace quivo {

// The length is checked first, so the character check reads at most 256 bytes. An empty name
// passes the first check and is refused by the second.
Result<std::string> event_name_argument(const CallArguments& arguments) {
    std::string event = arguments.text("event");
    if (event.size() > kMaxEventNameBytes) {
        // The message spells the limit out, so a changed constant stops the build until the text
        // is changed too.
        static_assert(kMaxEventNameBytes == 256);
        return wrong_argument("event", "a name of at most 256 bytes");
    }
    if (!EventGroup::is_valid_event_name(event)) {
        return wrong_argument("event", "a name of letters, digits, '-', '/', ':' and '_'");
    }
    return event;
}

Result<std::uint32_t> DocumentListeners::add(const BridgeCaller& caller, std::string event,
                                             std::uint32_t handler) {
    const std::lock_guard held(lock_);
    // Counted and added under one hold of the lock, so two calls at once cannot both take a
    // document's last place: with 1023 held one more is accepted, with 1024 none.
    const auto held_by_document = std::count_if(
        listeners_.begin(), listeners_.end(),
        [&](const Listener& listener) { return listener.document == caller.document; });
    if (static_cast<std::size_t>(held_by_document) >= kMaxListenersPerDocument) {
        static_assert(kMaxListenersPerDocument == 1024);
        return Error::message("a document may have at most 1024 listeners");
    }
    // One counter serves all documents, so two listeners of different documents do not share a
    // number either.
    const std::uint32_t id = next_id_++;
    listeners_.push_back({caller.document, id, handler, std::move(event),
                          std::string(caller.window_label), std::string(caller.webview_label)});
    return id;
}

void DocumentListeners::remove(DocumentId document, std::string_view event, std::uint32_t id) {
    const std::lock_guard held(lock_);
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
    // Who is reached, in registration order; small beside the payload, which is written into
    // one document's script at a time.
    struct Reached {
        DocumentId document;
        ReachedListener listener;
        bool delivered;
    };
    std::vector<Reached> reached;
    {
        const std::lock_guard held(lock_);
        for (const Listener& listener : listeners_) {
            if (listener.reached_by(event, target)) {
                reached.push_back({listener.document, {listener.handler, listener.id}, false});
            }
        }
    }
    // Delivered without the lock: a delivery may call back into the bridge. Documents in the
    // order of their first listener, each with all of its own.
    std::vector<ReachedListener> of_document;
    // Matches of documents A, B, A become a script for A with its two listeners, then one for B.
    // The third entry is already marked delivered when the outer loop gets there.
    for (std::size_t first = 0; first < reached.size(); ++first) {
        if (reached[first].delivered) {
            continue;
        }
        of_document.clear();
        for (std::size_t at = first; at < reached.size(); ++at) {
            if (reached[at].document == reached[first].document) {
                of_document.push_back(reached[at].listener);
                reached[at].delivered = true;
            }
        }
        deliver_(reached[first].document, event_script(of_document, event, payload));
    }
}

bool DocumentListeners::anyone_listens(std::string_view event,
                                       std::optional<std::string_view> target) const {
    const std::lock_guard held(lock_);
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& listener) {
        return listener.reached_by(event, target);
    });
}

// Compares the window label alone, whereas a target in reached_by may also name a web view.
bool DocumentListeners::listens_in_window(std::string_view event,
                                          std::string_view window_label) const {
    const std::lock_guard held(lock_);
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& listener) {
        return listener.event == event && listener.window_label == window_label;
    });
}

}  // namespace quivo
