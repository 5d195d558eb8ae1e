/*
 * Checks what pages send to subscribe to or raise events and leaves the keeping and delivering to
 * the listener list. Raising goes through name check, question whether anyone listens, payload
 * check and publishing, in that order, so the costly payload work is done only when a document
 * would receive it. The ban on the shell's own names sits in the operations pages call and not in
 * publish, which lets the shell raise those names itself.
 */
#include "core/bridge/groups/event_group.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/base/text_excerpt.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/json_reading.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {
namespace {

// The event's own payload as JSON text, null when there is none: measured before it is
// written, and written once into text of its size, which every document's script copies.
Result<std::string> payload_argument(const CallArguments& arguments) {
    // A payload that was left out becomes the JSON text null, so the script always has a value to
    // pass on.
    const rapidjson::Value* payload = arguments.value("payload");
    if (payload == nullptr) {
        return std::string("null");
    }
    // Both limits are applied to the parsed value, before exact_json makes any text from it.
    if (!nesting_within(*payload, kMaxJsonNesting)) {
        return Error::message("an event's payload may nest at most " +
                              std::to_string(kMaxJsonNesting) + " deep");
    }
    if (json_size(*payload) > kMaxEventPayloadBytes) {
        // Keeps the number in the message equal to the constant, which is written as 16 shifted
        // left by 20.
        static_assert(kMaxEventPayloadBytes == 16777216);
        return Error::message("an event's payload may take at most 16777216 bytes as JSON");
    }
    return exact_json(*payload);
}

// The name of an event a page raises: never one of the shell's own, which pages must be able to
// trust as coming from the shell.
Result<std::string> emitted_event_argument(const CallArguments& arguments) {
    Result<std::string> event = event_name_argument(arguments);
    // An error from the name check skips this test and is returned below as it is.
    if (event && event->starts_with(kShellEventPrefix)) {
        return Error::message("event \"" + text_excerpt(*event) +
                              "\" is the shell's own: names beginning with \"" +
                              std::string(kShellEventPrefix) + "\" cannot be emitted by pages");
    }
    return event;
}

}  // namespace

// The tables are static because the returned span only points at them and is used after this call
// has ended.
std::span<const OperationGroup::Operation> EventGroup::operations() const {
    static constexpr Argument kListen[] = {required("event", ValueKind::text),
                                           required("handler", ValueKind::whole_number)};
    static constexpr Argument kUnlisten[] = {required("event", ValueKind::text),
                                             required("id", ValueKind::whole_number)};
    static constexpr Argument kEmit[] = {required("event", ValueKind::text),
                                         optional("payload", ValueKind::any)};
    static constexpr Argument kEmitTo[] = {required("event", ValueKind::text),
                                           required("target", ValueKind::text),
                                           optional("payload", ValueKind::any)};
    static constexpr Operation kOperations[] = {
        {"listen", member<&EventGroup::listen>, kListen, ValueKind::whole_number},
        {"unlisten", member<&EventGroup::unlisten>, kUnlisten, ValueKind::nothing},
        {"emit", member<&EventGroup::emit>, kEmit, ValueKind::nothing},
        {"emit_to", member<&EventGroup::emit_to>, kEmitTo, ValueKind::nothing},
    };
    return kOperations;
}

bool EventGroup::is_valid_event_name(std::string_view event) {
    // The empty name needs its own test, since all_of is true for an empty range. The ranges are
    // plain ASCII, so "app:ready/1" is accepted while a space, a dot or an accented letter is not.
    return !event.empty() && std::all_of(event.begin(), event.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '-' || c == '/' || c == ':' || c == '_';
    });
}

Result<BridgeValue> EventGroup::listen(const OperationCall& call) {
    const CallArguments arguments(call);
    std::string event = QUIVO_TRY(event_name_argument(arguments));
    const std::uint32_t handler = arguments.whole_number("handler");
    // The answer is the listener's own number, to be given back to unlisten as "id"; the handler
    // number is only what the script calls.
    return integer_answer(QUIVO_TRY(listeners_.add(call.caller, std::move(event), handler)));
}

// Succeeds without a change when the id, the event and the document do not all match one
// subscription.
Result<BridgeValue> EventGroup::unlisten(const OperationCall& call) {
    const CallArguments arguments(call);
    const std::string event = QUIVO_TRY(event_name_argument(arguments));
    // Only the calling document's own subscription can be ended.
    listeners_.remove(call.caller.document, event, arguments.whole_number("id"));
    return BridgeValue{};
}

// A forbidden or malformed name is refused even when nobody listens, but a payload that is too
// deep or too large is reported only when somebody does.
Result<BridgeValue> EventGroup::emit(const OperationCall& call) {
    const CallArguments arguments(call);
    const std::string event = QUIVO_TRY(emitted_event_argument(arguments));
    // Nobody listens: the payload is not even written back.
    if (listeners_.anyone_listens(event)) {
        publish(event, QUIVO_TRY(payload_argument(arguments)));
    }
    return BridgeValue{};
}

Result<BridgeValue> EventGroup::emit_to(const OperationCall& call) {
    const CallArguments arguments(call);
    const std::string event = QUIVO_TRY(emitted_event_argument(arguments));
    const std::string target = arguments.text("target");
    // The target is not checked against existing windows: a label that no listener has ends in
    // success with nothing raised.
    if (listeners_.anyone_listens(event, target)) {
        publish(event, QUIVO_TRY(payload_argument(arguments)), target);
    }
    return BridgeValue{};
}

}  // namespace quivo
