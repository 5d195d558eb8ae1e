#include "core/bridge/bridge_dispatcher.h"

#include <algorithm>
#include <exception>

#include "core/bridge/bridge_key_check.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/header_lookup.h"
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
    : settings_(std::move(settings)), groups_(std::move(groups)) {
    for (const auto& group : groups_) {
        for (const OperationGroup::Operation& operation : group->operations()) {
            longest_name_ =
                std::max(longest_name_, group->name().size() + 1 + operation.name.size());
        }
    }
}

std::uint64_t BridgeDispatcher::payload_cap(std::string_view name) const {
    const std::size_t colon = name.find(':');
    const OperationGroup* group = this->group(name.substr(0, colon));
    const OperationGroup::Operation* operation =
        group == nullptr ? nullptr : group->find(name.substr(colon + 1));
    return operation != nullptr && takes_small_payload(*operation) ? kMaxSmallPayloadBytes
                                                                   : kMaxBridgePayloadBytes;
}

std::uint64_t BridgeDispatcher::body_bytes_to_read(const HttpRequest& head) const {
    std::uint64_t length = 0;
    if (!read_http_call_head(head, length, longest_name_)) {
        return 0;
    }
    return length + 1;  // one more tells a longer body from one of the announced length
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

PageOrigin BridgeDispatcher::http_origin(const HttpRequest& request,
                                         const BridgeCaller& caller) const {
    const PageOrigin framed =
        framed_origin_kind(request_origin_kind(request.headers, settings_.content_word),
                           caller.top_level_address, settings_.content_word);
    return caller.incoming_address
               ? framed_origin_kind(framed, *caller.incoming_address, settings_.content_word)
               : framed;
}

PageOrigin BridgeDispatcher::posted_origin(std::string_view source,
                                           const BridgeCaller& caller) const {
    return framed_origin_kind(document_address_kind(source, settings_.content_word),
                              caller.top_level_address, settings_.content_word);
}

std::optional<Error> BridgeDispatcher::refusal(std::string_view name, PageOrigin origin,
                                               const BridgeCaller& caller) const {
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        return Error::message(not_found_text(name));
    }
    const std::string_view group_name = name.substr(0, colon);
    const std::string_view operation_name = name.substr(colon + 1);
    if (!is_bridge_operation(group_name, operation_name)) {
        return Error::message(not_found_text(name));
    }
    if (!settings_.permissions->allowed(group_name, operation_name, caller.window_label, origin)) {
        return Error::message(not_allowed_text(name));
    }
    const OperationGroup* group = this->group(group_name);
    if (group == nullptr || group->find(operation_name) == nullptr) {
        return Error::message(not_found_text(name));
    }
    return std::nullopt;
}

bool BridgeDispatcher::first_time(std::uint64_t id, const BridgeCaller& caller) {
    auto seen = std::find_if(seen_.begin(), seen_.end(), [&](const SeenCalls& calls) {
        return calls.document == caller.document;
    });
    if (seen == seen_.end()) {
        seen = seen_.insert(seen_.end(), SeenCalls{caller.document, {}, 0});
    }
    if (std::find(seen->ids.begin(), seen->ids.end(), id) != seen->ids.end()) {
        return false;
    }
    if (seen->ids.size() < kRememberedCallIds) {
        seen->ids.push_back(id);
    } else {
        seen->ids[seen->next] = id;
        seen->next = (seen->next + 1) % kRememberedCallIds;
    }
    return true;
}

Result<BridgeValue> BridgeDispatcher::dispatch(const BridgeCall& call, PageOrigin origin,
                                               const BridgeCaller& caller) {
    if (auto refused = refusal(call.name, origin, caller)) {
        return *refused;
    }
    const std::string_view name = call.name;
    const std::size_t colon = name.find(':');
    OperationGroup* group = this->group(name.substr(0, colon));
    const OperationGroup::Operation* operation = group->find(name.substr(colon + 1));
    const OperationCall input{call.payload(), call.binary, call.bytes, caller};
    try {
        QUIVO_TRY(check_arguments(*operation, input));
        return operation->run(*group, input);
    } catch (const std::exception&) {
        // Out of memory or a value the JSON library would not take: the call fails, the shell
        // goes on.
        return Error::message("the operation " + call.name + " failed");
    }
}

std::optional<HttpAnswer> BridgeDispatcher::answer_http_head(const HttpRequest& head,
                                                             const BridgeCaller& caller) {
    if (head.method == "OPTIONS") {
        return http_preflight_answer();
    }
    if (head.method != "POST") {
        return http_method_not_allowed_answer();
    }
    const HeaderMatch key = find_single_header(head.headers, kKeyHeader);
    if (key.count != 1 || !bridge_key_matches(settings_.key, *key.value)) {
        HttpAnswer none;
        none.withheld = true;
        return none;
    }
    // Every call of a document goes to another host, so the runtime adds the header; a call
    // without it did not arrive as it was sent.
    if (find_single_header(head.headers, "origin").count == 0) {
        return http_transport_failure_answer();
    }
    std::uint64_t length = 0;
    auto call = read_http_call_head(head, length, longest_name_);
    if (!call) {
        return http_reply_answer(std::move(call).error());
    }
    const PageOrigin origin = http_origin(head, caller);
    if (auto refused = refusal(call->name, origin, caller)) {
        return http_reply_answer(std::move(*refused));
    }
    if (length > payload_cap(call->name)) {
        return http_reply_answer(payload_too_large());
    }
    return std::nullopt;
}

HttpAnswer BridgeDispatcher::answer_http(const HttpRequest& request, const BridgeCaller& caller) {
    if (auto answered = answer_http_head(request, caller)) {
        return std::move(*answered);
    }
    std::uint64_t length = 0;
    auto call = read_http_call_head(request, length, longest_name_);
    if (request.body.size() != length) {
        return http_transport_failure_answer();  // the body was lost on the way, or cut
    }
    if (!first_time(call->id, caller)) {
        return http_reply_answer(Error::message(already_made_text()));
    }
    ++payloads_read_;
    if (Status read = read_http_payload(request, *call); !read) {
        return http_reply_answer(std::move(read).error());
    }
    const PageOrigin origin = http_origin(request, caller);
    return http_reply_answer(dispatch(*call, origin, caller));
}

bool BridgeDispatcher::accepts_posts_from(std::string_view source,
                                          const BridgeCaller& caller) const {
    return may_call_from(posted_origin(source, caller), caller);
}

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

bool BridgeDispatcher::accepts_posted_head(std::string_view head) const {
    const auto read = read_posted_head(head);
    return read && bridge_key_matches(settings_.key, read->key);
}

std::optional<std::string> BridgeDispatcher::answer_posted(std::string_view text,
                                                           std::string_view source,
                                                           const BridgeCaller& caller) {
    // The posting document's address and the top-level one are read once per message.
    const PageOrigin origin = posted_origin(source, caller);
    if (!may_call_from(origin, caller)) {
        return std::nullopt;
    }
    auto head = read_posted_head(text);
    if (!head || !bridge_key_matches(settings_.key, head->key) || !head->has_error_callback) {
        return std::nullopt;  // no key, or no callback to give an error to
    }
    const std::uint32_t error_callback = head->call.error_callback;
    const auto fail = [&](Error error) {
        return settle_script(error_callback, Result<BridgeValue>(std::move(error)));
    };
    if (!head->has_callback) {
        return fail(Error::message("the call's callback is not a callback number"));
    }
    if (head->call.name.empty()) {
        return fail(Error::message("the call names no operation"));
    }
    if (auto refused = refusal(head->call.name, origin, caller)) {
        return fail(std::move(*refused));
    }
    if (!head->has_id) {
        return fail(Error::message("the call's id must be 1 to 16 hexadecimal digits"));
    }
    if (!first_time(head->call.id, caller)) {
        return fail(Error::message(already_made_text()));
    }
    // The payload's value runs to the object's closing brace.
    if (head->payload_start != 0 &&
        text.size() - head->payload_start > payload_cap(head->call.name) + 1) {
        return fail(payload_too_large());
    }
    ++payloads_read_;
    if (Status read = read_posted_payload(text, *head); !read) {
        return fail(std::move(read).error());
    }
    const Result<BridgeValue> reply = dispatch(head->call, origin, caller);
    return settle_script(reply.ok() ? head->call.callback : error_callback, reply);
}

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

void BridgeDispatcher::document_gone(DocumentId document) {
    std::erase_if(seen_, [&](const SeenCalls& calls) { return calls.document == document; });
    for (const auto& group : groups_) {
        group->document_gone(document);
    }
}

}  // namespace quivo
