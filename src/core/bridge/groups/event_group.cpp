#include "core/bridge/groups/event_group.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/bridge/bridge_answer.h"
#include "core/bridge/json_text.h"

namespace quivo {
namespace {

Result<std::string> event_member(const rapidjson::Value& payload) {
    const auto event = payload.IsObject() ? payload.FindMember("event") : payload.MemberEnd();
    if (!payload.IsObject() || event == payload.MemberEnd() || !event->value.IsString() ||
        !EventGroup::is_valid_event_name(
            std::string_view(event->value.GetString(), event->value.GetStringLength()))) {
        return Error::message("an event name may only hold letters, digits, '-', '/', ':' and '_'");
    }
    return std::string(event->value.GetString(), event->value.GetStringLength());
}

Result<std::uint32_t> number_member(const rapidjson::Value& payload, const char* member) {
    if (!payload.IsObject()) {
        return Error::message(std::string("the event call's ") + member + " must be a number");
    }
    const auto found = payload.FindMember(member);
    if (found == payload.MemberEnd() || !found->value.IsUint()) {
        return Error::message(std::string("the event call's ") + member + " must be a number");
    }
    return static_cast<std::uint32_t>(found->value.GetUint());
}

// The event's own payload as JSON text; null when there is none.
Result<std::string> payload_member(const rapidjson::Value& payload) {
    const auto found = payload.FindMember("payload");
    if (found == payload.MemberEnd()) {
        return std::string("null");
    }
    if (!nesting_within(found->value, kMaxJsonNesting)) {
        return Error::message("an event's payload may nest at most " +
                              std::to_string(kMaxJsonNesting) + " deep");
    }
    return json_text(found->value);
}

Status needs_json(const OperationCall& call) {
    if (call.binary) {
        return Error::message("event calls take a JSON payload");
    }
    return success();
}

}  // namespace

std::span<const OperationGroup::Operation> EventGroup::operations() const {
    static constexpr std::array<Operation, 4> kOperations = {{
        {"listen", &EventGroup::listen},
        {"unlisten", &EventGroup::unlisten},
        {"emit", &EventGroup::emit},
        {"emit_to", &EventGroup::emit_to},
    }};
    return kOperations;
}

bool EventGroup::is_valid_event_name(std::string_view event) {
    return !event.empty() && std::all_of(event.begin(), event.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    });
}

Result<BridgeValue> EventGroup::listen(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<EventGroup&>(group);
    QUIVO_TRY(needs_json(call));
    std::string event = QUIVO_TRY(event_member(call.payload));
    const std::uint32_t handler = QUIVO_TRY(number_member(call.payload, "handler"));
    const std::uint32_t id = self.listeners_.add(call.caller, std::move(event), handler);
    return BridgeValue{std::to_string(id), std::nullopt};
}

Result<BridgeValue> EventGroup::unlisten(OperationGroup& group, const OperationCall& call) {
    auto& self = static_cast<EventGroup&>(group);
    QUIVO_TRY(needs_json(call));
    const std::string event = QUIVO_TRY(event_member(call.payload));
    const std::uint32_t id = QUIVO_TRY(number_member(call.payload, "id"));
    // Only the calling document's own subscription can be ended.
    self.listeners_.remove(call.caller.document, event, id);
    return BridgeValue{};
}

Result<BridgeValue> EventGroup::emit(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json(call));
    const std::string event = QUIVO_TRY(event_member(call.payload));
    auto& self = static_cast<EventGroup&>(group);
    // Nobody listens: the payload is not even written back.
    if (self.listeners_.anyone_listens(event)) {
        self.publish(event, QUIVO_TRY(payload_member(call.payload)));
    }
    return BridgeValue{};
}

Result<BridgeValue> EventGroup::emit_to(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json(call));
    const std::string event = QUIVO_TRY(event_member(call.payload));
    const auto target = call.payload.FindMember("target");
    if (target == call.payload.MemberEnd() || !target->value.IsString()) {
        return Error::message("emit_to needs the target's label");
    }
    auto& self = static_cast<EventGroup&>(group);
    const std::string_view label(target->value.GetString(), target->value.GetStringLength());
    if (self.listeners_.anyone_listens(event, label)) {
        self.publish(event, QUIVO_TRY(payload_member(call.payload)), label);
    }
    return BridgeValue{};
}

}  // namespace quivo
