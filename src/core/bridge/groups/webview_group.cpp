#include "core/bridge/groups/webview_group.h"

#include <array>

#include "core/base/text_excerpt.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {
namespace {

using Operation = OperationGroup::Operation;

WebViewHost& host_of(OperationGroup& group) {
    return static_cast<WebViewGroup&>(group).host();
}

// The web view a call means: the one its "label" names, else the caller's own.
Result<std::string> target_web_view(WebViewHost& host, const OperationCall& call) {
    std::optional<std::string> label = CallArguments(call).optional_text("label");
    std::string target = label ? std::move(*label) : std::string(call.caller.webview_label);
    if (!host.has_web_view(target)) {
        return Error::message("no web view is labelled \"" + text_excerpt(target) + "\"");
    }
    return target;
}

Result<BridgeValue> list_webviews(OperationGroup& group, const OperationCall&) {
    AnswerWriter answer;
    answer.begin_list();
    for (const WebViewDescription& web_view : host_of(group).web_views()) {
        answer.begin_object().key("label").text(web_view.label);
        answer.key("window_label").text(web_view.window_label).end_object();
    }
    return answer.end_list().answer();
}

Result<BridgeValue> webview_position(OperationGroup& group, const OperationCall& call) {
    WebViewHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_web_view(host, call));
    const PixelRect bounds = QUIVO_TRY(host.bounds(label));
    return AnswerWriter().point(bounds.left, bounds.top).answer();
}

Result<BridgeValue> webview_size(OperationGroup& group, const OperationCall& call) {
    WebViewHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_web_view(host, call));
    const PixelRect bounds = QUIVO_TRY(host.bounds(label));
    return AnswerWriter().size(bounds.width(), bounds.height()).answer();
}

// Developer tools are off in this build's web view settings, and a page's request to open them
// does nothing: the toggle checks its web view and answers false, "not open", every time.
Result<BridgeValue> toggle_devtools(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(target_web_view(host_of(group), call));
    return flag_answer(false);
}

}  // namespace

std::span<const OperationGroup::Operation> WebViewGroup::operations() const {
    // The label of the web view asked about; without it, the caller's.
    static constexpr Argument kLabel[] = {optional("label", ValueKind::text)};
    static constexpr std::array<Operation, 4> kOperations = {{
        {"list_webviews", &list_webviews, {}, list_of(ValueKind::web_view)},
        {"webview_position", &webview_position, kLabel, ValueKind::point},
        {"webview_size", &webview_size, kLabel, ValueKind::size},
        {"toggle_devtools", &toggle_devtools, kLabel, ValueKind::flag},
    }};
    return kOperations;
}

}  // namespace quivo
