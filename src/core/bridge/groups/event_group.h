// The event group: documents subscribe to named events (listen, unlisten) and raise them for
// each other (emit to all, emit_to one window or web view label); the shell raises its own
// window and page events the same way. Subscriptions belong to their document and end with it.
// An event reaches a document as a script that calls the event dispatcher with the
// subscription's handler number.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/bridge/groups/document_listeners.h"
#include "core/bridge/operation_group.h"

namespace quivo {

// The largest payload, written as JSON, that one emitted event carries.
inline constexpr std::size_t kMaxEventPayloadBytes = 16u << 20;

class EventGroup final : public OperationGroup {
  public:
    using Delivery = DocumentListeners::Delivery;

    explicit EventGroup(Delivery deliver) : listeners_(std::move(deliver)) {}

    std::string_view name() const override { return "event"; }
    std::span<const Operation> operations() const override;
    void document_gone(DocumentId document) override { listeners_.remove_document(document); }

    // Raises `event` with `payload` (JSON text) in every document listening to it; with
    // `target`, only in documents whose window or web view has that label.
    void publish(std::string_view event, std::string_view payload,
                 std::optional<std::string_view> target = std::nullopt) {
        listeners_.publish(event, payload, target);
    }

    // Whether a document of window `window_label` listens to `event`.
    bool has_listener(std::string_view event, std::string_view window_label) const {
        return listeners_.listens_in_window(event, window_label);
    }

    // Event names: letters, digits, '-', '/', ':' and '_'.
    static bool is_valid_event_name(std::string_view event);

  private:
    QUIVO_OPERATION Result<BridgeValue> listen(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> unlisten(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> emit(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> emit_to(const OperationCall& call);

    DocumentListeners listeners_;
};

}  // namespace quivo
