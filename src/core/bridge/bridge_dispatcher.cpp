#include "core/bridge/bridge_dispatcher.h"

#include <exception>

#include "core/bridge/bridge_key_check.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/header_lookup.h"
#include "core/bridge/json_reading.h"
#include "core/bridge/operation_arguments.h"
#include "core/bridge/page_origin_check.h"

namespace quivo {

BridgeDispatcher::BridgeDispatcher(Settings settings,
                                   std::vector<std::unique_ptr<OperationGroup>> groups)
    : settings_(std::move(settings)), groups_(std::move(groups)) {}

Result<std::unique_ptr<BridgeDispatcher>> BridgeDispatcher::set_up(
    Settings settings, std::vector<std::unique_ptr<OperationGroup>> groups) {
    if (settings.permissions == nullptr || settings.key.empty()) {
        return Error::message("the page bridge needs its key and the permission table");
    }
    for (const auto& group : groups) {
        if (Status ready = group->set_up(); !ready) {
            return ready.error().within("setting up the page bridge's " +
                                        std::string(group->name()) + " group");
        }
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

Result<BridgeValue> BridgeDispatcher::dispatch(const BridgeCall& call, PageOrigin origin,
                                               const BridgeCaller& caller) {
    const std::size_t colon = call.name.find(':');
    if (colon == std::string::npos) {
        return Error::message(not_found_text(call.name));
    }
    const std::string_view name = call.name;
    const std::string_view group_name = name.substr(0, colon);
    const std::string_view operation_name = name.substr(colon + 1);
    if (!is_bridge_operation(group_name, operation_name)) {
        return Error::message(not_found_text(name));
    }
    if (!settings_.permissions->allowed(group_name, operation_name, caller.window_label, origin)) {
        return Error::message(not_allowed_text(name));
    }
    OperationGroup* group = this->group(group_name);
    const OperationGroup::Operation* operation =
        group == nullptr ? nullptr : group->find(operation_name);
    if (operation == nullptr) {
        return Error::message(not_found_text(name));
    }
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

HttpAnswer BridgeDispatcher::answer_http(const HttpRequest& request, const BridgeCaller& caller) {
    if (request.method == "OPTIONS") {
        return http_preflight_answer();
    }
    if (request.method != "POST") {
        return http_method_not_allowed_answer();
    }
    const HeaderMatch key = find_single_header(request.headers, kKeyHeader);
    if (key.count != 1 || !bridge_key_matches(settings_.key, *key.value)) {
        HttpAnswer none;
        none.withheld = true;
        return none;
    }
    auto call = read_http_call(request);
    if (!call) {
        return http_reply_answer(std::move(call).error());
    }
    const PageOrigin origin =
        framed_origin_kind(request_origin_kind(request.headers, settings_.content_word),
                           caller.top_level_address, settings_.content_word);
    return http_reply_answer(dispatch(*call, origin, caller));
}

std::optional<std::string> BridgeDispatcher::answer_posted(std::string_view text,
                                                           std::string_view source,
                                                           const BridgeCaller& caller) {
    if (text.size() > kMaxBridgePayloadBytes * 4) {
        return std::nullopt;  // its key cannot be read without reading it whole
    }
    rapidjson::Document posted;
    if (!parse_json(text, posted) || !posted.IsObject()) {
        return std::nullopt;
    }
    // Looked up through a constant view: one iterator type on both sides of each comparison.
    const rapidjson::Value& fields = posted;
    const auto key = fields.FindMember(kPostedKey.data());
    if (key == fields.MemberEnd() || !key->value.IsString() ||
        !bridge_key_matches(settings_.key, std::string_view(key->value.GetString(),
                                                            key->value.GetStringLength()))) {
        return std::nullopt;
    }
    const auto error = fields.FindMember(kPostedError.data());
    const std::optional<std::uint32_t> error_callback =
        error != fields.MemberEnd() && error->value.IsUint()
            ? std::optional<std::uint32_t>(error->value.GetUint())
            : std::nullopt;
    auto call = read_posted_call(std::move(posted));
    if (!call) {
        if (!error_callback) {
            return std::nullopt;  // no callback to give the error to
        }
        return settle_script(*error_callback, std::move(call).error());
    }
    const PageOrigin origin =
        framed_origin_kind(document_address_kind(source, settings_.content_word),
                           caller.top_level_address, settings_.content_word);
    const Result<BridgeValue> reply = dispatch(*call, origin, caller);
    return settle_script(reply.ok() ? call->callback : call->error_callback, reply);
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
    for (const auto& group : groups_) {
        group->document_gone(document);
    }
}

}  // namespace quivo
