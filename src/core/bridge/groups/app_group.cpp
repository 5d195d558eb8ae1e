#include "core/bridge/groups/app_group.h"

#include "core/bridge/answer_writer.h"
#include "core/bridge/groups/event_group.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {

Result<BridgeValue> AppGroup::product_name(const OperationCall&) {
    return text_answer(identity_.name);
}

Result<BridgeValue> AppGroup::product_version(const OperationCall&) {
    return text_answer(identity_.version);
}

Result<BridgeValue> AppGroup::product_identifier(const OperationCall&) {
    return text_answer(identity_.identifier);
}

Result<BridgeValue> AppGroup::runtime_version(const OperationCall&) {
    return text_answer(QUIVO_TRY(host_.runtime_version()));
}

Result<BridgeValue> AppGroup::package_kind(const OperationCall&) {
    return text_answer(package_kind_text(host_.package_kind()));
}

// {event, handler}: the listener's number.
Result<BridgeValue> AppGroup::register_listener(const OperationCall& call) {
    const CallArguments arguments(call);
    std::string event = QUIVO_TRY(event_name_argument(arguments));
    const std::uint32_t handler = arguments.whole_number("handler");
    return integer_answer(QUIVO_TRY(listeners_.add(call.caller, std::move(event), handler)));
}

// {event, id}: only the calling document's own listener is removed; another's stays.
Result<BridgeValue> AppGroup::remove_listener(const OperationCall& call) {
    const CallArguments arguments(call);
    const std::string event = QUIVO_TRY(event_name_argument(arguments));
    listeners_.remove(call.caller.document, event, arguments.whole_number("id"));
    return BridgeValue{};
}

std::span<const OperationGroup::Operation> AppGroup::operations() const {
    static constexpr Argument kRegister[] = {required("event", ValueKind::text),
                                             required("handler", ValueKind::whole_number)};
    static constexpr Argument kRemove[] = {required("event", ValueKind::text),
                                           required("id", ValueKind::whole_number)};
    static constexpr Operation kOperations[] = {
        {"name", member<&AppGroup::product_name>, {}, ValueKind::text},
        {"version", member<&AppGroup::product_version>, {}, ValueKind::text},
        {"identifier", member<&AppGroup::product_identifier>, {}, ValueKind::text},
        {"runtime_version", member<&AppGroup::runtime_version>, {}, ValueKind::text},
        {"package_kind", member<&AppGroup::package_kind>, {}, ValueKind::text},
        {"register_listener", member<&AppGroup::register_listener>, kRegister,
         ValueKind::whole_number},
        {"remove_listener", member<&AppGroup::remove_listener>, kRemove, ValueKind::nothing},
    };
    return kOperations;
}

}  // namespace quivo
