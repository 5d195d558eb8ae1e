#include "core/bridge/groups/app_group.h"

#include <array>

#include "core/bridge/answer_writer.h"
#include "core/bridge/groups/event_group.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {
namespace {

using Operation = OperationGroup::Operation;

AppGroup& app(OperationGroup& group) {
    return static_cast<AppGroup&>(group);
}

Result<BridgeValue> product_name(OperationGroup& group, const OperationCall&) {
    return text_answer(app(group).identity().name);
}

Result<BridgeValue> product_version(OperationGroup& group, const OperationCall&) {
    return text_answer(app(group).identity().version);
}

Result<BridgeValue> product_identifier(OperationGroup& group, const OperationCall&) {
    return text_answer(app(group).identity().identifier);
}

Result<BridgeValue> runtime_version(OperationGroup& group, const OperationCall&) {
    return text_answer(QUIVO_TRY(app(group).host().runtime_version()));
}

Result<BridgeValue> package_kind(OperationGroup& group, const OperationCall&) {
    return text_answer(package_kind_text(app(group).host().package_kind()));
}

// {event, handler}: the listener's number.
Result<BridgeValue> register_listener(OperationGroup& group, const OperationCall& call) {
    const CallArguments arguments(call);
    std::string event = QUIVO_TRY(event_name_argument(arguments));
    const std::uint32_t handler = arguments.whole_number("handler");
    const std::uint32_t id =
        QUIVO_TRY(app(group).listeners().add(call.caller, std::move(event), handler));
    return integer_answer(id);
}

// {event, id}: only the calling document's own listener is removed; another's stays.
Result<BridgeValue> remove_listener(OperationGroup& group, const OperationCall& call) {
    const CallArguments arguments(call);
    const std::string event = QUIVO_TRY(event_name_argument(arguments));
    app(group).listeners().remove(call.caller.document, event, arguments.whole_number("id"));
    return BridgeValue{};
}

}  // namespace

std::span<const OperationGroup::Operation> AppGroup::operations() const {
    static constexpr Argument kRegister[] = {required("event", ValueKind::text),
                                             required("handler", ValueKind::whole_number)};
    static constexpr Argument kRemove[] = {required("event", ValueKind::text),
                                           required("id", ValueKind::whole_number)};
    static constexpr std::array<Operation, 7> kOperations = {{
        {"name", &product_name, {}, ValueKind::text},
        {"version", &product_version, {}, ValueKind::text},
        {"identifier", &product_identifier, {}, ValueKind::text},
        {"runtime_version", &runtime_version, {}, ValueKind::text},
        {"package_kind", &package_kind, {}, ValueKind::text},
        {"register_listener", &register_listener, kRegister, ValueKind::whole_number},
        {"remove_listener", &remove_listener, kRemove, ValueKind::nothing},
    }};
    return kOperations;
}

}  // namespace quivo
