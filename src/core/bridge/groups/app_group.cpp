#include "core/bridge/groups/app_group.h"

#include <array>

#include "core/bridge/groups/event_group.h"
#include "core/bridge/json_text.h"
#include "core/bridge/groups/payload_fields.h"

namespace quivo {
namespace {

using Operation = OperationGroup::Operation;

AppGroup& app(OperationGroup& group) {
    return static_cast<AppGroup&>(group);
}

BridgeValue text_value(std::string_view text) {
    return BridgeValue{json_quote(text), std::nullopt};
}

Result<std::string> event_argument(const rapidjson::Value* arguments) {
    std::string event = QUIVO_TRY(text_argument(arguments, "event"));
    if (!EventGroup::is_valid_event_name(event)) {
        return wrong_argument("event", "a name of letters, digits, '-', '/', ':' and '_'");
    }
    return event;
}

Result<BridgeValue> product_name(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    return text_value(app(group).identity().name);
}

Result<BridgeValue> product_version(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    return text_value(app(group).identity().version);
}

Result<BridgeValue> product_identifier(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    return text_value(app(group).identity().identifier);
}

Result<BridgeValue> runtime_version(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    return text_value(QUIVO_TRY(app(group).host().runtime_version()));
}

Result<BridgeValue> package_kind(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    return text_value(package_kind_text(app(group).host().package_kind()));
}

// {event, handler}: the listener's number.
Result<BridgeValue> register_listener(OperationGroup& group, const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    std::string event = QUIVO_TRY(event_argument(arguments));
    const std::uint32_t handler = QUIVO_TRY(whole_number_argument(arguments, "handler"));
    const std::uint32_t id = app(group).listeners().add(call.caller, std::move(event), handler);
    return BridgeValue{std::to_string(id), std::nullopt};
}

// {event, id}: only the calling document's own listener is removed; another's stays.
Result<BridgeValue> remove_listener(OperationGroup& group, const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    const std::string event = QUIVO_TRY(event_argument(arguments));
    const std::uint32_t id = QUIVO_TRY(whole_number_argument(arguments, "id"));
    app(group).listeners().remove(call.caller.document, event, id);
    return BridgeValue{};
}

}  // namespace

std::span<const OperationGroup::Operation> AppGroup::operations() const {
    static constexpr std::array<Operation, 7> kOperations = {{
        {"name", &product_name},
        {"version", &product_version},
        {"identifier", &product_identifier},
        {"runtime_version", &runtime_version},
        {"package_kind", &package_kind},
        {"register_listener", &register_listener},
        {"remove_listener", &remove_listener},
    }};
    return kOperations;
}

}  // namespace quivo
