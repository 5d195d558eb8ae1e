// The event group: documents subscribe to named events (listen, unlisten) and raise them for
// each other (emit to all, emit_to one window or web view label); the shell raises its own
// window and page events the same way. Subscriptions belong to their document and end with it.
// An event reaches a document as a script that calls the event dispatcher with the
// subscription's handler number.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/operation_group.h"

namespace quivo {

class EventGroup final : public OperationGroup {
  public:
    // Runs `script` in `document`.
    using Delivery = std::function<void(DocumentId document, const std::string& script)>;

    explicit EventGroup(Delivery deliver) : deliver_(std::move(deliver)) {}

    std::string_view name() const override { return "event"; }
    std::span<const Operation> operations() const override;
    void document_gone(DocumentId document) override;

    // Raises `event` with `payload` (JSON text) in every document listening to it; with
    // `target`, only in documents whose window or web view has that label.
    void publish(std::string_view event, std::string_view payload,
                 std::optional<std::string_view> target = std::nullopt);

    // Whether a document of window `window_label` listens to `event`.
    bool has_listener(std::string_view event, std::string_view window_label) const;

    // Event names: letters, digits, '-', '/', ':' and '_'.
    static bool is_valid_event_name(std::string_view event);

  private:
    struct Listener {
        DocumentId document;
        std::uint32_t id;
        std::uint32_t handler;
        std::string event;
        std::string window_label;
        std::string webview_label;
    };

    static Result<BridgeValue> listen(OperationGroup& group, const OperationCall& call);
    static Result<BridgeValue> unlisten(OperationGroup& group, const OperationCall& call);
    static Result<BridgeValue> emit(OperationGroup& group, const OperationCall& call);
    static Result<BridgeValue> emit_to(OperationGroup& group, const OperationCall& call);

    bool anyone_listens(std::string_view event, std::optional<std::string_view> target) const;

    mutable std::mutex lock_;
    std::vector<Listener> listeners_;
    std::uint32_t next_id_ = 1;
    Delivery deliver_;
};

}  // namespace quivo
