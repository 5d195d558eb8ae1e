#include "core/bridge/groups/webview_group.h"

#include "core/base/text_excerpt.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {

Result<std::string> WebViewGroup::target_web_view(const OperationCall& call) {
    std::optional<std::string> label = CallArguments(call).optional_text("label");
    std::string target = label ? std::move(*label) : std::string(call.caller.webview_label);
    if (!host_.has_web_view(target)) {
        return Error::message("no web view is labelled \"" + text_excerpt(target) + "\"");
    }
    return target;
}

Result<BridgeValue> WebViewGroup::list_webviews(const OperationCall&) {
    AnswerWriter answer;
    answer.begin_list();
    for (const WebViewDescription& web_view : host_.web_views()) {
        answer.begin_object().key("label").text(web_view.label);
        answer.key("window_label").text(web_view.window_label).end_object();
    }
    return answer.end_list().answer();
}

Result<BridgeValue> WebViewGroup::webview_position(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_web_view(call));
    const PixelRect bounds = QUIVO_TRY(host_.bounds(label));
    return AnswerWriter().point(bounds.left, bounds.top).answer();
}

Result<BridgeValue> WebViewGroup::webview_size(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_web_view(call));
    const PixelRect bounds = QUIVO_TRY(host_.bounds(label));
    return AnswerWriter().size(bounds.width(), bounds.height()).answer();
}

// Developer tools are off in this build's web view settings, and a page's request to open them
// does nothing: the toggle checks its web view and answers false, "not open", every time.
Result<BridgeValue> WebViewGroup::toggle_devtools(const OperationCall& call) {
    QUIVO_TRY(target_web_view(call));
    return flag_answer(false);
}

std::span<const OperationGroup::Operation> WebViewGroup::operations() const {
    // The label of the web view asked about; without it, the caller's.
    static constexpr Argument kLabel[] = {optional("label", ValueKind::text)};
    static constexpr Operation kOperations[] = {
        {"list_webviews", member<&WebViewGroup::list_webviews>, {}, list_of(ValueKind::web_view)},
        {"webview_position", member<&WebViewGroup::webview_position>, kLabel, ValueKind::point},
        {"webview_size", member<&WebViewGroup::webview_size>, kLabel, ValueKind::size},
        {"toggle_devtools", member<&WebViewGroup::toggle_devtools>, kLabel, ValueKind::flag},
    };
    return kOperations;
}

}  // namespace quivo
