#include "core/bridge/groups/window_group.h"

#include "core/base/text_excerpt.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {
namespace {

using Operation = OperationGroup::Operation;

WindowHost& host_of(OperationGroup& group) {
    return static_cast<WindowGroup&>(group).host();
}

// The window a call means: the one its "label" names, else the caller's own.
Result<std::string> target_window(WindowHost& host, const OperationCall& call) {
    std::optional<std::string> label = CallArguments(call).optional_text("label");
    std::string target = label ? std::move(*label) : std::string(call.caller.window_label);
    if (!host.has_window(target)) {
        return Error::message("no window is labelled \"" + text_excerpt(target) + "\"");
    }
    return target;
}

// A monitor as pages get it: {name, position: {x, y}, size: {width, height},
// work_area: {position, size}, scale_factor}.
void write_monitor(AnswerWriter& answer, const MonitorDescription& monitor) {
    const PixelRect& bounds = monitor.bounds;
    const PixelRect& work_area = monitor.work_area;
    answer.begin_object().key("name").text(monitor.name);
    answer.key("position").point(bounds.left, bounds.top);
    answer.key("size").size(bounds.width(), bounds.height());
    answer.key("work_area").begin_object();
    answer.key("position").point(work_area.left, work_area.top);
    answer.key("size").size(work_area.width(), work_area.height());
    answer.end_object();
    answer.key("scale_factor").number(monitor.scale_factor).end_object();
}

BridgeValue optional_monitor_answer(const std::optional<MonitorDescription>& monitor) {
    AnswerWriter answer;
    if (monitor) {
        write_monitor(answer, *monitor);
    } else {
        answer.null();
    }
    return answer.answer();
}

// The operations that read one rectangle and answer its corner or its size.
template <bool Inner, bool Position>
Result<BridgeValue> rect_query(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    const PixelRect rect =
        Inner ? QUIVO_TRY(host.inner_rect(label)) : QUIVO_TRY(host.outer_rect(label));
    AnswerWriter answer;
    if (Position) {
        answer.point(rect.left, rect.top);
    } else {
        answer.size(rect.width(), rect.height());
    }
    return answer.answer();
}

template <WindowState State>
Result<BridgeValue> state_query(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return flag_answer(QUIVO_TRY(host.state(label, State)));
}

Result<BridgeValue> list_windows(OperationGroup& group, const OperationCall&) {
    AnswerWriter answer;
    answer.begin_list();
    for (const std::string& label : host_of(group).window_labels()) {
        answer.text(label);
    }
    return answer.end_list().answer();
}

Result<BridgeValue> scale_factor(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return number_answer(QUIVO_TRY(host.scale_factor(label)));
}

Result<BridgeValue> title(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return text_answer(QUIVO_TRY(host.title(label)));
}

Result<BridgeValue> theme(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    const ColourTheme shown = QUIVO_TRY(host.theme(label));
    return text_answer(kColourThemeNames[shown == ColourTheme::dark ? 1 : 0]);
}

Result<BridgeValue> cursor_position(OperationGroup& group, const OperationCall&) {
    const PhysicalPoint cursor = QUIVO_TRY(host_of(group).cursor_position());
    return AnswerWriter().point(cursor.x, cursor.y).answer();
}

Result<BridgeValue> current_monitor(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return optional_monitor_answer(QUIVO_TRY(host.monitor_of_window(label)));
}

Result<BridgeValue> primary_monitor(OperationGroup& group, const OperationCall&) {
    return optional_monitor_answer(QUIVO_TRY(host_of(group).primary_monitor()));
}

// The monitor that holds the point {x, y}; null when the point lies on none.
Result<BridgeValue> monitor_from_point(OperationGroup& group, const OperationCall& call) {
    const CallArguments arguments(call);
    const PhysicalPoint point{arguments.pixel("x"), arguments.pixel("y")};
    return optional_monitor_answer(QUIVO_TRY(host_of(group).monitor_at(point)));
}

Result<BridgeValue> available_monitors(OperationGroup& group, const OperationCall&) {
    AnswerWriter answer;
    answer.begin_list();
    for (const MonitorDescription& monitor : QUIVO_TRY(host_of(group).monitors())) {
        write_monitor(answer, monitor);
    }
    return answer.end_list().answer();
}

Result<BridgeValue> toggle_maximize(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    QUIVO_TRY(host.toggle_maximize(label));
    return BridgeValue{};
}

Result<BridgeValue> destroy(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    QUIVO_TRY(host.destroy(label));
    return BridgeValue{};
}

}  // namespace

std::span<const OperationGroup::Operation> WindowGroup::operations() const {
    // Most operations take the label of the window they ask about; without it, the caller's.
    static constexpr Argument kLabel[] = {optional("label", ValueKind::text)};
    static constexpr Argument kPoint[] = {required("x", ValueKind::pixel),
                                          required("y", ValueKind::pixel)};
    constexpr ValueType kFlag = ValueKind::flag;
    constexpr ValueType kMonitor = or_null(ValueKind::monitor);
    static constexpr std::array<Operation, 27> kOperations = {{
        {"list_windows", &list_windows, {}, list_of(ValueKind::text)},
        {"scale_factor", &scale_factor, kLabel, ValueKind::number},
        {"inner_position", &rect_query<true, true>, kLabel, ValueKind::point},
        {"outer_position", &rect_query<false, true>, kLabel, ValueKind::point},
        {"inner_size", &rect_query<true, false>, kLabel, ValueKind::size},
        {"outer_size", &rect_query<false, false>, kLabel, ValueKind::size},
        {"is_fullscreen", &state_query<WindowState::fullscreen>, kLabel, kFlag},
        {"is_minimized", &state_query<WindowState::minimized>, kLabel, kFlag},
        {"is_maximized", &state_query<WindowState::maximized>, kLabel, kFlag},
        {"is_focused", &state_query<WindowState::focused>, kLabel, kFlag},
        {"is_decorated", &state_query<WindowState::decorated>, kLabel, kFlag},
        {"is_resizable", &state_query<WindowState::resizable>, kLabel, kFlag},
        {"is_maximizable", &state_query<WindowState::maximizable>, kLabel, kFlag},
        {"is_minimizable", &state_query<WindowState::minimizable>, kLabel, kFlag},
        {"is_closable", &state_query<WindowState::closable>, kLabel, kFlag},
        {"is_visible", &state_query<WindowState::visible>, kLabel, kFlag},
        {"is_enabled", &state_query<WindowState::enabled>, kLabel, kFlag},
        {"is_always_on_top", &state_query<WindowState::always_on_top>, kLabel, kFlag},
        {"title", &title, kLabel, ValueKind::text},
        {"theme", &theme, kLabel, one_of(TextChoices::theme)},
        {"cursor_position", &cursor_position, {}, ValueKind::point},
        {"current_monitor", &current_monitor, kLabel, kMonitor},
        {"primary_monitor", &primary_monitor, {}, kMonitor},
        {"monitor_from_point", &monitor_from_point, kPoint, kMonitor},
        {"available_monitors", &available_monitors, {}, list_of(ValueKind::monitor)},
        {"toggle_maximize", &toggle_maximize, kLabel, ValueKind::nothing},
        {"destroy", &destroy, kLabel, ValueKind::nothing},
    }};
    return kOperations;
}

}  // namespace quivo
