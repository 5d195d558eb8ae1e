#include "core/bridge/groups/document_listeners.h"

#include <algorithm>

#include "core/bridge/bridge_answer.h"
#include "core/bridge/json_text.h"

namespace quivo {

std::uint32_t DocumentListeners::add(const BridgeCaller& caller, std::string event,
                                     std::uint32_t handler) {
    const std::lock_guard held(lock_);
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
    std::vector<std::pair<DocumentId, std::string>> scripts;
    {
        const std::lock_guard held(lock_);
        for (const Listener& listener : listeners_) {
            if (!listener.reached_by(event, target)) {
                continue;
            }
            std::string delivered = "{\"event\":";
            delivered.append(json_quote(listener.event))
                .append(",\"id\":")
                .append(std::to_string(listener.id))
                .append(",\"payload\":")
                .append(payload)
                .append("}");
            scripts.emplace_back(listener.document, event_script(listener.handler, delivered));
        }
    }
    // Delivered without the lock: a delivery may call back into the bridge.
    for (const auto& [document, script] : scripts) {
        deliver_(document, script);
    }
}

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
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& listener) {
        return listener.event == event && listener.window_label == window_label;
    });
}

}  // namespace quivo
