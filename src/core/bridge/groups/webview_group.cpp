#include "core/bridge/groups/webview_group.h"

#include <array>

#include "core/bridge/json_text.h"
#include "core/bridge/groups/payload_fields.h"

namespace quivo {
namespace {

using Operation = OperationGroup::Operation;

WebViewHost& host_of(OperationGroup& group) {
    return static_cast<WebViewGroup&>(group).host();
}

// The web view a call means: the one its "label" names, else the caller's own.
Result<std::string> target_web_view(WebViewHost& host, const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    std::optional<std::string> label = QUIVO_TRY(optional_text_argument(arguments, "label"));
    std::string target = label ? std::move(*label) : std::string(call.caller.webview_label);
    if (!host.has_web_view(target)) {
        return Error::message("no web view is labelled \"" + target + "\"");
    }
    return target;
}

Result<BridgeValue> list_webviews(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    std::string list;
    for (const WebViewDescription& web_view : host_of(group).web_views()) {
        list.append(list.empty() ? "[" : ",")
            .append("{\"label\":" + json_quote(web_view.label) +
                    ",\"window_label\":" + json_quote(web_view.window_label) + "}");
    }
    return BridgeValue{list.empty() ? "[]" : list + "]", std::nullopt};
}

Result<BridgeValue> webview_position(OperationGroup& group, const OperationCall& call) {
    WebViewHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_web_view(host, call));
    const PixelRect bounds = QUIVO_TRY(host.bounds(label));
    return BridgeValue{
        "{\"x\":" + std::to_string(bounds.left) + ",\"y\":" + std::to_string(bounds.top) + "}",
        std::nullopt};
}

Result<BridgeValue> webview_size(OperationGroup& group, const OperationCall& call) {
    WebViewHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_web_view(host, call));
    const PixelRect bounds = QUIVO_TRY(host.bounds(label));
    return BridgeValue{"{\"width\":" + std::to_string(bounds.width()) +
                           ",\"height\":" + std::to_string(bounds.height()) + "}",
                       std::nullopt};
}

// Developer tools are off in this build's web view settings, and a page's request to open them
// does nothing: the toggle checks its web view and answers false, "not open", every time.
Result<BridgeValue> toggle_devtools(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(target_web_view(host_of(group), call));
    return BridgeValue{"false", std::nullopt};
}

}  // namespace

std::span<const OperationGroup::Operation> WebViewGroup::operations() const {
    static constexpr std::array<Operation, 4> kOperations = {{
        {"list_webviews", &list_webviews},
        {"webview_position", &webview_position},
        {"webview_size", &webview_size},
        {"toggle_devtools", &toggle_devtools},
    }};
    return kOperations;
}

}  // namespace quivo
