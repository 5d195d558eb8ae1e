#include "core/bridge/groups/window_group.h"

#include "core/bridge/json_text.h"
#include "core/bridge/groups/payload_fields.h"

namespace quivo {
namespace {

using Operation = OperationGroup::Operation;

WindowHost& host_of(OperationGroup& group) {
    return static_cast<WindowGroup&>(group).host();
}

// The window a call means: the one its "label" names, else the caller's own.
Result<std::string> target_window(WindowHost& host, const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    std::optional<std::string> label = QUIVO_TRY(optional_text_argument(arguments, "label"));
    std::string target = label ? std::move(*label) : std::string(call.caller.window_label);
    if (!host.has_window(target)) {
        return Error::message("no window is labelled \"" + target + "\"");
    }
    return target;
}

std::string point_json(std::int32_t x, std::int32_t y) {
    return "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}";
}

std::string size_json(const PixelRect& rect) {
    return "{\"width\":" + std::to_string(rect.width()) +
           ",\"height\":" + std::to_string(rect.height()) + "}";
}

BridgeValue json_value(std::string json) {
    return BridgeValue{std::move(json), std::nullopt};
}

BridgeValue flag_value(bool flag) {
    return json_value(flag ? "true" : "false");
}

std::string optional_monitor_json(const std::optional<MonitorDescription>& monitor) {
    return monitor ? WindowGroup::monitor_json(*monitor) : "null";
}

// The operations that read one rectangle and answer its corner or its size.
template <bool Inner, bool Position>
Result<BridgeValue> rect_query(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    const PixelRect rect =
        Inner ? QUIVO_TRY(host.inner_rect(label)) : QUIVO_TRY(host.outer_rect(label));
    return json_value(Position ? point_json(rect.left, rect.top) : size_json(rect));
}

template <WindowState State>
Result<BridgeValue> state_query(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return flag_value(QUIVO_TRY(host.state(label, State)));
}

Result<BridgeValue> list_windows(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    std::string list;
    for (const std::string& label : host_of(group).window_labels()) {
        list.append(list.empty() ? "[" : ",").append(json_quote(label));
    }
    return json_value(list.empty() ? "[]" : list + "]");
}

Result<BridgeValue> scale_factor(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return json_value(json_number(QUIVO_TRY(host.scale_factor(label))));
}

Result<BridgeValue> title(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return json_value(json_quote(QUIVO_TRY(host.title(label))));
}

Result<BridgeValue> theme(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    const ColourTheme shown = QUIVO_TRY(host.theme(label));
    return json_value(shown == ColourTheme::dark ? "\"dark\"" : "\"light\"");
}

Result<BridgeValue> cursor_position(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    const PhysicalPoint cursor = QUIVO_TRY(host_of(group).cursor_position());
    return json_value(point_json(cursor.x, cursor.y));
}

Result<BridgeValue> current_monitor(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    return json_value(optional_monitor_json(QUIVO_TRY(host.monitor_of_window(label))));
}

Result<BridgeValue> primary_monitor(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    return json_value(optional_monitor_json(QUIVO_TRY(host_of(group).primary_monitor())));
}

// The monitor that holds the point {x, y}; null when the point lies on none.
Result<BridgeValue> monitor_from_point(OperationGroup& group, const OperationCall& call) {
    const rapidjson::Value* arguments = QUIVO_TRY(argument_object(call));
    const PhysicalPoint point = QUIVO_TRY(point_arguments(arguments));
    return json_value(optional_monitor_json(QUIVO_TRY(host_of(group).monitor_at(point))));
}

Result<BridgeValue> available_monitors(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(argument_object(call));
    std::string list;
    for (const MonitorDescription& monitor : QUIVO_TRY(host_of(group).monitors())) {
        list.append(list.empty() ? "[" : ",").append(WindowGroup::monitor_json(monitor));
    }
    return json_value(list.empty() ? "[]" : list + "]");
}

Result<BridgeValue> toggle_maximize(OperationGroup& group, const OperationCall& call) {
    WindowHost& host = host_of(group);
    const std::string label = QUIVO_TRY(target_window(host, call));
    QUIVO_TRY(host.toggle_maximize(label));
    return BridgeValue{};
}

}  // namespace

std::span<const OperationGroup::Operation> WindowGroup::operations() const {
    static constexpr std::array<Operation, 26> kOperations = {{
        {"list_windows", &list_windows},
        {"scale_factor", &scale_factor},
        {"inner_position", &rect_query<true, true>},
        {"outer_position", &rect_query<false, true>},
        {"inner_size", &rect_query<true, false>},
        {"outer_size", &rect_query<false, false>},
        {"is_fullscreen", &state_query<WindowState::fullscreen>},
        {"is_minimized", &state_query<WindowState::minimized>},
        {"is_maximized", &state_query<WindowState::maximized>},
        {"is_focused", &state_query<WindowState::focused>},
        {"is_decorated", &state_query<WindowState::decorated>},
        {"is_resizable", &state_query<WindowState::resizable>},
        {"is_maximizable", &state_query<WindowState::maximizable>},
        {"is_minimizable", &state_query<WindowState::minimizable>},
        {"is_closable", &state_query<WindowState::closable>},
        {"is_visible", &state_query<WindowState::visible>},
        {"is_enabled", &state_query<WindowState::enabled>},
        {"is_always_on_top", &state_query<WindowState::always_on_top>},
        {"title", &title},
        {"theme", &theme},
        {"cursor_position", &cursor_position},
        {"current_monitor", &current_monitor},
        {"primary_monitor", &primary_monitor},
        {"monitor_from_point", &monitor_from_point},
        {"available_monitors", &available_monitors},
        {"toggle_maximize", &toggle_maximize},
    }};
    return kOperations;
}

std::string WindowGroup::monitor_json(const MonitorDescription& monitor) {
    return "{\"name\":" + json_quote(monitor.name) +
           ",\"position\":" + point_json(monitor.bounds.left, monitor.bounds.top) +
           ",\"size\":" + size_json(monitor.bounds) + ",\"work_area\":{\"position\":" +
           point_json(monitor.work_area.left, monitor.work_area.top) +
           ",\"size\":" + size_json(monitor.work_area) +
           "},\"scale_factor\":" + json_number(monitor.scale_factor) + "}";
}

}  // namespace quivo
