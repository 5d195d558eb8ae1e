/*
 * Answers a page's questions about windows, monitors and the cursor, and carries out the two calls
 * that act on a window. A handler concerned with one window first calls target_window, which
 * settles the label and checks that the window exists, then queries the host and shapes the result
 * as an answer. Two templates cover the rectangle and state queries, with one instantiation for
 * each such row of the table in operations(). A failed host query leaves the handler at once
 * through QUIVO_TRY.
 */
#include "core/bridge/groups/window_group.h"

#include "core/base/text_excerpt.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/operation_arguments.h"

namespace quivo {
namespace {

// A monitor as pages get it: {name, position: {x, y}, size: {width, height},
// work_area: {position, size}, scale_factor}.
void write_monitor(AnswerWriter& answer, const MonitorDescription& monitor) {
    // For a 1920 by 1080 monitor at the origin with a 40 pixel bar along its bottom edge, size is
    // 1920 by 1080 and the work area's size is 1920 by 1040, both with position 0, 0.
    const PixelRect& bounds = monitor.bounds;
    const PixelRect& work_area = monitor.work_area;
    answer.begin_object().key("name").text(monitor.name);
    answer.key("position").point(bounds.left, bounds.top);
    answer.key("size").size(bounds.width(), bounds.height());
    // Opens a nested object, so the position and size keys that follow belong to the work area and
    // do not clash with the monitor's own.
    answer.key("work_area").begin_object();
    answer.key("position").point(work_area.left, work_area.top);
    answer.key("size").size(work_area.width(), work_area.height());
    // Closes only the work area; scale_factor must come after this to land on the monitor itself.
    answer.end_object();
    answer.key("scale_factor").number(monitor.scale_factor).end_object();
}

// Having no monitor is a regular answer here, a JSON null, and not an error. Callers unwrap the
// host's result first, so a failed query never arrives as null.
BridgeValue optional_monitor_answer(const std::optional<MonitorDescription>& monitor) {
    AnswerWriter answer;
    if (monitor) {
        write_monitor(answer, *monitor);
    } else {
        answer.null();
    }
    return answer.answer();
}

}  // namespace

Result<std::string> WindowGroup::target_window(const OperationCall& call) {
    // A label given by the page always wins. If it names no window the call fails; it does not
    // fall back to the caller's window.
    std::optional<std::string> label = CallArguments(call).optional_text("label");
    std::string target = label ? std::move(*label) : std::string(call.caller.window_label);
    // The caller's own label goes through the same check as one named by the page.
    if (!host_.has_window(target)) {
        return Error::message("no window is labelled \"" + text_excerpt(target) + "\"");
    }
    return target;
}

// Inner chooses the client area over the whole window, and Position chooses the top left corner
// over the size. For a rectangle with left 100, top 50, right 900 and bottom 650, the answer is
// the point 100, 50 or the size 800 by 600.
template <bool Inner, bool Position>
Result<BridgeValue> WindowGroup::rect_query(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    // Only the chosen side of the conditional runs, so each call makes a single rectangle query.
    const PixelRect rect =
        Inner ? QUIVO_TRY(host_.inner_rect(label)) : QUIVO_TRY(host_.outer_rect(label));
    AnswerWriter answer;
    if (Position) {
        answer.point(rect.left, rect.top);
    } else {
        answer.size(rect.width(), rect.height());
    }
    return answer.answer();
}

// The state is a template argument because a table row holds just a handler that takes the call;
// each yes-or-no operation thus gets a handler of its own from this one body.
template <WindowState State>
Result<BridgeValue> WindowGroup::state_query(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    return flag_answer(QUIVO_TRY(host_.state(label, State)));
}

// With no open windows the answer is an empty list, not null. The labels keep the order in which
// the host gives them.
Result<BridgeValue> WindowGroup::list_windows(const OperationCall&) {
    AnswerWriter answer;
    answer.begin_list();
    for (const std::string& label : host_.window_labels()) {
        answer.text(label);
    }
    return answer.end_list().answer();
}

Result<BridgeValue> WindowGroup::scale_factor(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    return number_answer(QUIVO_TRY(host_.scale_factor(label)));
}

Result<BridgeValue> WindowGroup::title(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    return text_answer(QUIVO_TRY(host_.title(label)));
}

Result<BridgeValue> WindowGroup::theme(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    const ColourTheme shown = QUIVO_TRY(host_.theme(label));
    // The index is worked out by comparison, so it does not depend on the numeric values of
    // ColourTheme: dark gives 1, and anything else gives 0, "light".
    return text_answer(kColourThemeNames[shown == ColourTheme::dark ? 1 : 0]);
}

Result<BridgeValue> WindowGroup::cursor_position(const OperationCall&) {
    const PhysicalPoint cursor = QUIVO_TRY(host_.cursor_position());
    return AnswerWriter().point(cursor.x, cursor.y).answer();
}

// An unknown label is an error, while a known window for which the host names no monitor answers
// null.
Result<BridgeValue> WindowGroup::current_monitor(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    return optional_monitor_answer(QUIVO_TRY(host_.monitor_of_window(label)));
}

Result<BridgeValue> WindowGroup::primary_monitor(const OperationCall&) {
    return optional_monitor_answer(QUIVO_TRY(host_.primary_monitor()));
}

// The monitor that holds the point {x, y}; null when the point lies on none.
Result<BridgeValue> WindowGroup::monitor_from_point(const OperationCall& call) {
    const CallArguments arguments(call);
    const PhysicalPoint point{arguments.pixel("x"), arguments.pixel("y")};
    return optional_monitor_answer(QUIVO_TRY(host_.monitor_at(point)));
}

Result<BridgeValue> WindowGroup::available_monitors(const OperationCall&) {
    AnswerWriter answer;
    answer.begin_list();
    // If the monitors cannot be read, the handler returns the error from here and the list begun
    // above is dropped.
    for (const MonitorDescription& monitor : QUIVO_TRY(host_.monitors())) {
        write_monitor(answer, monitor);
    }
    return answer.end_list().answer();
}

// Success carries no value, so a page that wants to know the resulting state has to ask
// is_maximized afterwards.
Result<BridgeValue> WindowGroup::toggle_maximize(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    QUIVO_TRY(host_.toggle_maximize(label));
    return BridgeValue{};
}

// Without a label this destroys the very window the calling page belongs to, because target_window
// falls back to the caller.
Result<BridgeValue> WindowGroup::destroy(const OperationCall& call) {
    const std::string label = QUIVO_TRY(target_window(call));
    QUIVO_TRY(host_.destroy(label));
    return BridgeValue{};
}

std::span<const OperationGroup::Operation> WindowGroup::operations() const {
    // Most operations take the label of the window they ask about; without it, the caller's.
    static constexpr Argument kLabel[] = {optional("label", ValueKind::text)};
    static constexpr Argument kPoint[] = {required("x", ValueKind::pixel),
                                          required("y", ValueKind::pixel)};
    constexpr ValueType kFlag = ValueKind::flag;
    constexpr ValueType kMonitor = or_null(ValueKind::monitor);
    constexpr ValueType kMonitors = list_of(ValueKind::monitor);
    using enum WindowState;
    // Rows with kLabel belong to handlers that call target_window, and rows with an empty argument
    // list to handlers that ignore their call. In the rect_query rows the first flag is Inner and
    // the second Position; writing <false, true> for inner_size would compile and yet answer the
    // outer position. The array is static because the returned span refers to it after this method
    // ends.
    static constexpr Operation kOperations[] = {
        {"list_windows", member<&WindowGroup::list_windows>, {}, list_of(ValueKind::text)},
        {"scale_factor", member<&WindowGroup::scale_factor>, kLabel, ValueKind::number},
        {"inner_position", member<&WindowGroup::rect_query<true, true>>, kLabel, ValueKind::point},
        {"outer_position", member<&WindowGroup::rect_query<false, true>>, kLabel, ValueKind::point},
        {"inner_size", member<&WindowGroup::rect_query<true, false>>, kLabel, ValueKind::size},
        {"outer_size", member<&WindowGroup::rect_query<false, false>>, kLabel, ValueKind::size},
        {"is_fullscreen", member<&WindowGroup::state_query<fullscreen>>, kLabel, kFlag},
        {"is_minimized", member<&WindowGroup::state_query<minimized>>, kLabel, kFlag},
        {"is_maximized", member<&WindowGroup::state_query<maximized>>, kLabel, kFlag},
        {"is_focused", member<&WindowGroup::state_query<focused>>, kLabel, kFlag},
        {"is_decorated", member<&WindowGroup::state_query<decorated>>, kLabel, kFlag},
        {"is_resizable", member<&WindowGroup::state_query<resizable>>, kLabel, kFlag},
        {"is_maximizable", member<&WindowGroup::state_query<maximizable>>, kLabel, kFlag},
        {"is_minimizable", member<&WindowGroup::state_query<minimizable>>, kLabel, kFlag},
        {"is_closable", member<&WindowGroup::state_query<closable>>, kLabel, kFlag},
        {"is_visible", member<&WindowGroup::state_query<visible>>, kLabel, kFlag},
        {"is_enabled", member<&WindowGroup::state_query<enabled>>, kLabel, kFlag},
        {"is_always_on_top", member<&WindowGroup::state_query<always_on_top>>, kLabel, kFlag},
        {"title", member<&WindowGroup::title>, kLabel, ValueKind::text},
        {"theme", member<&WindowGroup::theme>, kLabel, one_of(TextChoices::theme)},
        {"cursor_position", member<&WindowGroup::cursor_position>, {}, ValueKind::point},
        {"current_monitor", member<&WindowGroup::current_monitor>, kLabel, kMonitor},
        {"primary_monitor", member<&WindowGroup::primary_monitor>, {}, kMonitor},
        {"monitor_from_point", member<&WindowGroup::monitor_from_point>, kPoint, kMonitor},
        {"available_monitors", member<&WindowGroup::available_monitors>, {}, kMonitors},
        {"toggle_maximize", member<&WindowGroup::toggle_maximize>, kLabel, ValueKind::nothing},
        {"destroy", member<&WindowGroup::destroy>, kLabel, ValueKind::nothing},
    };
    return kOperations;
}

}  // namespace quivo
