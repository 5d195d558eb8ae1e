// Listeners that documents register by event name: each gets a number, may only be removed by
// the document that registered it, and ends with its document. An event reaches a listener as
// the script that calls the event dispatcher with the listener's handler number.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/bridge/operation_group.h"

namespace quivo {

class DocumentListeners {
  public:
    // Runs `script` in `document`.
    using Delivery = std::function<void(DocumentId document, const std::string& script)>;

    explicit DocumentListeners(Delivery deliver) : deliver_(std::move(deliver)) {}

    // The new listener's number.
    std::uint32_t add(DocumentId document, std::string event, std::uint32_t handler);
    // Removes listener `id` of `event` if `document` registered it.
    void remove(DocumentId document, std::string_view event, std::uint32_t id);
    void remove_document(DocumentId document);

    // Raises `event` with `payload` (JSON text) in every document listening to it.
    void publish(std::string_view event, std::string_view payload);
    bool has_listener(std::string_view event) const;

  private:
    struct Listener {
        DocumentId document;
        std::uint32_t id;
        std::uint32_t handler;
        std::string event;
    };

    mutable std::mutex lock_;
    std::vector<Listener> listeners_;
    std::uint32_t next_id_ = 1;
    Delivery deliver_;
};

}  // namespace quivo
