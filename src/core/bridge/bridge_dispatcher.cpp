#include "core/bridge/bridge_dispatcher.h"

#include <algorithm>
#include <exception>

#include "core/bridge/bridge_key_check.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/json_reading.h"
#include "core/bridge/operation_arguments.h"
#include "core/bridge/page_origin_check.h"

namespace quivo {

namespace {

// Whether every argument of `operation` is one small value: its payload is then held to
// kMaxSmallPayloadBytes, before it is parsed.
bool takes_small_payload(const OperationGroup::Operation& operation) {
    return !operation.takes_raw_bytes &&
           std::none_of(operation.arguments.begin(), operation.arguments.end(),
                        [](const Argument& argument) {
                            return argument.type.list || argument.type.kind == ValueKind::any ||
                                   argument.type.kind == ValueKind::bytes;
                        });
}

}  // namespace

BridgeDispatcher::BridgeDispatcher(Settings settings,
                                   std::vector<std::unique_ptr<OperationGroup>> groups)
    : settings_(std::move(settings)), origins_(settings_.content_word), groups_(std::move(groups)) {
    for (const auto& group : groups_) {
        for (const OperationGroup::Operation& operation : group->operations()) {
            longest_name_ =
                std::max(longest_name_, group->name().size() + 1 + operation.name.size());
            rows_.push_back(settings_.permissions->find(group->name(), operation.name));
        }
    }
}

std::uint64_t BridgeDispatcher::payload_cap(const OperationGroup::Operation& operation) {
    return takes_small_payload(operation) ? kMaxSmallPayloadBytes : kMaxBridgePayloadBytes;
}

Result<std::unique_ptr<BridgeDispatcher>> BridgeDispatcher::set_up(
    Settings settings, std::vector<std::unique_ptr<OperationGroup>> groups) {
    if (settings.permissions == nullptr || settings.key.empty()) {
        return Error::message("the page bridge needs its key and the permission table");
    }
    for (const auto& group : groups) {
        QUIVO_TRY_WITHIN(group->set_up(),
                         "setting up the page bridge's " + std::string(group->name()) + " group");
    }
    return std::unique_ptr<BridgeDispatcher>(
        new BridgeDispatcher(std::move(settings), std::move(groups)));
}

OperationGroup* BridgeDispatcher::group(std::string_view name) const {
    for (const auto& group : groups_) {
        if (group->name() == name) {
            return group.get();
        }
    }
    return nullptr;
}

Result<BridgeDispatcher::PermittedCall> BridgeDispatcher::permit(std::string_view name,
                                                                 CallOrigin origin,
                                                                 std::string_view from,
                                                                 const BridgeCaller& caller) const {
    const std::size_t colon = name.find(':');
    const std::string_view group_name = name.substr(0, colon);
    const std::string_view operation_name =
        colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
    if (colon != std::string_view::npos) {
        std::size_t first_row = 0;  // of the group looked at
        for (const auto& each : groups_) {
            OperationGroup& group = *each;
            const std::span<const OperationGroup::Operation> operations = group.operations();
            if (group.name() != group_name) {
                first_row += operations.size();
                continue;
            }
            const OperationGroup::Operation* operation = group.find(operation_name);
            if (operation == nullptr) {
                break;
            }
            const AllowedOperation* row =
                rows_[first_row + static_cast<std::size_t>(operation - operations.data())];
            if (row != nullptr && row->origin == page_origin_of(origin) &&
                std::any_of(
                    row->window_labels.begin(), row->window_labels.end(),
                    [&](const GlobPattern& label) { return label.matches(caller.window_label); })) {
                return PermittedCall{&group, operation};
            }
            break;
        }
    }
    const CallRefusal refused =
        colon == std::string_view::npos || !is_bridge_operation(group_name, operation_name)
            ? CallRefusal{RefusalCause::no_such_operation, origin}
            : refusal_cause(group_name, operation_name, origin, caller);
    if (settings_.report_refusal != nullptr) {
        settings_.report_refusal(refusal_line(refused, name, from, caller.window_label));
    }
    const bool not_found = refused.cause == RefusalCause::no_such_operation ||
                           refused.cause == RefusalCause::group_not_set_up;
    return Error::message(not_found ? not_found_text(name) : not_allowed_text(name));
}

CallRefusal BridgeDispatcher::refusal_cause(std::string_view group, std::string_view operation,
                                            CallOrigin origin, const BridgeCaller& caller) const {
    const AllowedOperation* row = settings_.permissions->find(group, operation);
    if (row == nullptr) {
        return {RefusalCause::not_granted, origin};
    }
    if (std::none_of(
            row->window_labels.begin(), row->window_labels.end(),
            [&](const GlobPattern& label) { return label.matches(caller.window_label); })) {
        return {RefusalCause::other_window, origin};
    }
    if (row->origin != page_origin_of(origin)) {
        return {RefusalCause::origin, origin};
    }
    return {RefusalCause::group_not_set_up, origin};
}

bool BridgeDispatcher::first_time(std::uint64_t id, const BridgeCaller& caller) {
    auto seen = std::find_if(seen_.begin(), seen_.end(), [&](const SeenCalls& calls) {
        return calls.document == caller.document;
    });
    if (seen == seen_.end()) {
        seen = seen_.insert(seen_.end(), SeenCalls{caller.document, {}});
    }
    return seen->ids.remember(id);
}

Result<BridgeValue> BridgeDispatcher::dispatch(const BridgeCall& call, PageOrigin origin,
                                               const BridgeCaller& caller) {
    const CallOrigin from =
        origin == PageOrigin::local ? CallOrigin::local : CallOrigin::remote_document;
    const PermittedCall permitted = QUIVO_TRY(permit(call.name, from, {}, caller));
    return run(call, permitted, caller);
}

Result<BridgeValue> BridgeDispatcher::run(const BridgeCall& call, const PermittedCall& permitted,
                                          const BridgeCaller& caller) {
    const OperationCall input{call.payload(), call.binary, call.bytes, caller};
    try {
        QUIVO_TRY(check_arguments(*permitted.operation, input));
        return permitted.operation->run(*permitted.group, input);
    } catch (const std::exception&) {
        // Out of memory or a value the JSON library would not take: the call fails, the shell
        // goes on.
        return Error::message("the operation " + call.name + " failed");
    }
}

std::optional<HttpAnswer> BridgeDispatcher::examine_http_head(const HttpRequest& head,
                                                              const BridgeCaller& caller,
                                                              ExaminedHead& examined) const {
    if (head.method == "OPTIONS") {
        return http_preflight_answer();
    }
    if (head.method != "POST") {
        return http_method_not_allowed_answer();
    }
    examined.headers = find_call_headers(head.headers);
    const CallHeaders& headers = examined.headers;
    if (headers.key.count != 1 || !bridge_key_matches(settings_.key, *headers.key.value)) {
        HttpAnswer none;
        none.withheld = true;
        return none;
    }
    // Every call of a document goes to another host, so the runtime adds the header; a call
    // without it did not arrive as it was sent.
    if (headers.origin.count == 0) {
        return http_transport_failure_answer();
    }
    auto call = read_http_call_head(head, headers, examined.length, longest_name_);
    if (!call) {
        return http_reply_answer(std::move(call).error());
    }
    examined.call.emplace(std::move(call).value());
    examined.origin =
        origins_.of_http_call(headers.origin, caller.top_level_address, caller.incoming_address);
    const std::string_view from = headers.origin.count == 1
                                      ? std::string_view(*headers.origin.value)
                                      : "(several Origin headers)";
    auto permitted = permit(examined.call->name, examined.origin, from, caller);
    if (!permitted) {
        return http_reply_answer(std::move(permitted).error());
    }
    examined.permitted = *permitted;
    if (examined.length > payload_cap(*examined.permitted.operation)) {
        return http_reply_answer(payload_too_large());
    }
    return std::nullopt;
}

class BridgeDispatcher::CallBody final : public SchemeBodyStep {
  public:
    CallBody(BridgeDispatcher& dispatcher, const BridgeCaller& caller)
        : dispatcher_(dispatcher), caller_(caller) {}

    // One more than announced tells a longer body from one of the announced length.
    std::uint64_t bytes_to_read() const override { return examined.length + 1; }

    HttpAnswer answer(const HttpRequest& request) override {
        return dispatcher_.answer_http_body(examined, request, caller_);
    }

    ExaminedHead examined;

  private:
    BridgeDispatcher& dispatcher_;
    BridgeCaller caller_;  // who made the call whose head was let through
};

SchemeHeadOutcome BridgeDispatcher::answer_http_head(const HttpRequest& head,
                                                     const BridgeCaller& caller) {
    auto body = std::make_unique<CallBody>(*this, caller);
    if (auto answered = examine_http_head(head, caller, body->examined)) {
        return std::move(*answered);
    }
    return std::unique_ptr<SchemeBodyStep>(std::move(body));
}

HttpAnswer BridgeDispatcher::answer_http(const HttpRequest& request, const BridgeCaller& caller) {
    ExaminedHead examined;
    if (auto answered = examine_http_head(request, caller, examined)) {
        return std::move(*answered);
    }
    return answer_http_body(examined, request, caller);
}

HttpAnswer BridgeDispatcher::answer_http_body(ExaminedHead& examined, const HttpRequest& request,
                                              const BridgeCaller& caller) {
    if (request.body.size() != examined.length) {
        return http_transport_failure_answer();  // the body was lost on the way, or cut
    }
    BridgeCall& call = *examined.call;
    if (!first_time(call.id, caller)) {
        return http_reply_answer(Error::message(already_made_text()));
    }
    ++payloads_read_;
    if (Status read = read_http_payload(request, examined.headers, call); !read) {
        return http_reply_answer(std::move(read).error());
    }
    return http_reply_answer(run(call, examined.permitted, caller));
}

bool BridgeDispatcher::accepts_posts_from(std::string_view source,
                                          const BridgeCaller& caller) const {
    return may_call_from(page_origin_of(origins_.of_posted_call(source, caller.top_level_address)),
                         caller);
}

// A coarse filter that ignores which operation is meant: one row with this origin and a matching
// window label is enough. Whether a particular call may run is still up to refusal.
bool BridgeDispatcher::may_call_from(PageOrigin origin, const BridgeCaller& caller) const {
    for (const AllowedOperation& row : settings_.permissions->rows()) {
        if (row.origin == origin && std::any_of(row.window_labels.begin(), row.window_labels.end(),
                                                [&](const GlobPattern& label) {
                                                    return label.matches(caller.window_label);
                                                })) {
            return true;
        }
    }
    return false;
}

// Looks at the key alone; the source and the callbacks are left to answer_posted, which checks the
// key again.
bool BridgeDispatcher::accepts_posted_head(std::string_view head) const {
    const auto read = read_posted_head(head);
    return read && bridge_key_matches(settings_.key, read->key);
}

std::optional<SettleScript> BridgeDispatcher::answer_posted(std::string_view text,
                                                            std::string_view source,
                                                            const BridgeCaller& caller) {
    // The posting document's address and the top-level one are read once per message.
    const CallOrigin origin = origins_.of_posted_call(source, caller.top_level_address);
    if (!may_call_from(page_origin_of(origin), caller)) {
        return std::nullopt;
    }
    auto head = read_posted_head(text);
    if (!head || !bridge_key_matches(settings_.key, head->key) || !head->has_error_callback) {
        return std::nullopt;  // no key, or no callback to give an error to
    }
    const std::uint32_t error_callback = head->call.error_callback;
    const auto fail = [&](Error error) {
        return SettleScript(error_callback, Result<BridgeValue>(std::move(error)));
    };
    if (!head->has_callback) {
        return fail(Error::message("the call's callback is not a callback number"));
    }
    if (head->call.name.empty()) {
        return fail(Error::message("the call names no operation"));
    }
    auto permitted = permit(head->call.name, origin, source, caller);
    if (!permitted) {
        return fail(std::move(permitted).error());
    }
    if (!head->has_id) {
        return fail(Error::message("the call's id must be 1 to 16 hexadecimal digits"));
    }
    if (!first_time(head->call.id, caller)) {
        return fail(Error::message(already_made_text()));
    }
    // The payload's value runs to the object's closing brace.
    if (head->payload_start != 0 &&
        text.size() - head->payload_start > payload_cap(*permitted->operation) + 1) {
        return fail(payload_too_large());
    }
    ++payloads_read_;
    if (Status read = read_posted_payload(text, *head); !read) {
        return fail(std::move(read).error());
    }
    Result<BridgeValue> reply = run(head->call, *permitted, caller);
    // A byte answer's bytes move into the script, which holds them until it is written out.
    const std::uint32_t callback = reply.ok() ? head->call.callback : error_callback;
    return SettleScript(callback, std::move(reply));
}

// Each hook holds a plain pointer to a group this dispatcher owns, so the hooks must not be called
// after the dispatcher is destroyed.
std::vector<NavigationDecision::GroupHook> BridgeDispatcher::navigation_hooks() {
    std::vector<NavigationDecision::GroupHook> hooks;
    hooks.reserve(groups_.size());
    for (const auto& group : groups_) {
        OperationGroup* asked = group.get();
        hooks.push_back({std::string(group->name()), [asked](std::string_view address) {
                             return asked->decide_navigation(address);
                         }});
    }
    return hooks;
}

// Frees the document's remembered ids, which nothing else removes as a whole, and passes the news
// to every group, whether or not the document ever called it.
void BridgeDispatcher::document_gone(DocumentId document) {
    std::erase_if(seen_, [&](const SeenCalls& calls) { return calls.document == document; });
    for (const auto& group : groups_) {
        group->document_gone(document);
    }
}

}  // namespace quivo
