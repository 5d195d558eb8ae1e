/*
 * Turns notifications from the window and the web view into pairs of an event name and a JSON
 * payload. window_page_event picks the branch by the notification's type, while page loads and
 * file drags have functions of their own. The helpers write the payload with a local AnswerWriter
 * and copy its text out, so no state outlives a call and the functions can be called in any order.
 * Delivering the event is left to the caller, who can ask is_application_event which kind of
 * listeners it concerns.
 */
#include "core/bridge/groups/page_events.h"

#include <cmath>
#include <type_traits>

#include "core/bridge/answer_writer.h"
#include "core/bridge/shell_events.h"

namespace quivo {
namespace {

std::string written(const AnswerWriter& payload) {
    // The copy lets callers pass a temporary writer, which is gone once their statement ends.
    return std::string(payload.json());
}

// The payload of events that carry nothing.
std::string no_payload() {
    // The payload is a JSON null rather than an empty string, so it still parses as JSON.
    return written(AnswerWriter().null());
}

// A scale factor with at most six decimals: 1, 1.25, 1.041667.
AnswerWriter& scale_factor(AnswerWriter& writer, double value) {
    // Rounding comes first so that the test for a whole number is exact: 25/24 becomes 1041667 and
    // is written as 1.041667, while 0.9999999 becomes 1000000 and is written as the integer 1.
    const long long millionths = std::llround(value * 1e6);
    if (millionths % 1000000 == 0) {
        return writer.integer(millionths / 1000000);
    }
    return writer.number(static_cast<double>(millionths) / 1e6);
}

// {paths, position} of a drag that enters or drops; {position} of one that moves over.
std::string drag_json(const FileDragEvent& event, bool with_paths) {
    AnswerWriter payload;
    payload.begin_object();
    // Without paths the key is left out altogether; with them, an empty list of paths still gives
    // an empty list.
    if (with_paths) {
        payload.key("paths").begin_list();
        for (const std::string& path : event.paths) {
            payload.text(path);
        }
        payload.end_list();
    }
    payload.key("position").point(event.position.x, event.position.y);
    return written(payload.end_object());
}

// {reason, critical} of the session's end, with `ending` once the system has decided.
PageEvent session_event(const SessionEnding& session) {
    // Shutdown is also the answer for a reason that matches neither test below.
    std::string_view reason = kSessionEndShutdown;
    if (session.reason == SessionEndReason::logoff) {
        reason = kSessionEndLogoff;
    } else if (session.reason == SessionEndReason::close_app) {
        reason = kSessionEndCloseApp;
    }
    AnswerWriter payload;
    payload.begin_object().key("reason").text(reason);
    payload.key("critical").flag(session.critical);
    // While the system is still asking there is no outcome, so this event leaves out "ending" and
    // has its own name.
    if (session.stage == SessionEnding::Stage::asked) {
        return {shell_event_name(ShellEventId::session_ending), written(payload.end_object())};
    }
    // The flag is true for the stage `ending` and false for any other stage that gets here, so
    // pages can tell a session that ends from one that goes on.
    payload.key("ending").flag(session.stage == SessionEnding::Stage::ending);
    return {shell_event_name(ShellEventId::session_end), written(payload.end_object())};
}

}  // namespace

bool is_application_event(const WindowEvent& event) {
    // Must stay in step with window_page_event, where this same type is the one passed to
    // session_event.
    return std::holds_alternative<SessionEnding>(event);
}

PageEvent window_page_event(const WindowEvent& event) {
    return std::visit(
        [](const auto& notification) -> PageEvent {
            using Notification = std::decay_t<decltype(notification)>;
            if constexpr (std::is_same_v<Notification, WindowResized>) {
                const PhysicalSize& client = notification.client;
                return {shell_event_name(ShellEventId::resize),
                        written(AnswerWriter().size(client.width, client.height))};
            } else if constexpr (std::is_same_v<Notification, WindowMoved>) {
                const PhysicalPoint& position = notification.position;
                return {shell_event_name(ShellEventId::move),
                        written(AnswerWriter().point(position.x, position.y))};
            } else if constexpr (std::is_same_v<Notification, WindowCloseRequested>) {
                return {shell_event_name(ShellEventId::close_requested), no_payload()};
            } else if constexpr (std::is_same_v<Notification, WindowScaleFactorChanged>) {
                AnswerWriter payload;
                // The key is written before the call, and scale_factor then adds its value to the
                // same writer; nothing may be written in between.
                scale_factor(payload.begin_object().key("scale_factor"), notification.scale);
                payload.key("size").size(notification.client.width, notification.client.height);
                return {shell_event_name(ShellEventId::scale_change),
                        written(payload.end_object())};
            } else if constexpr (std::is_same_v<Notification, WindowThemeChanged>) {
                return {shell_event_name(ShellEventId::theme_changed),
                        written(AnswerWriter().text(
                            notification.theme == ColourTheme::dark ? "dark" : "light"))};
            } else if constexpr (std::is_same_v<Notification, WindowFocusChanged>) {
                // One notification type gives two event names, and the name alone tells pages
                // whether focus came or went.
                return {notification.focused ? shell_event_name(ShellEventId::focus)
                                             : shell_event_name(ShellEventId::blur),
                        no_payload()};
            } else if constexpr (std::is_same_v<Notification, SessionEnding>) {
                return session_event(notification);
            } else {
                // A type added to WindowEvent without a branch above stops the build here instead
                // of being reported as a destroyed window.
                static_assert(std::is_same_v<Notification, WindowDestroyed>);
                return {shell_event_name(ShellEventId::destroyed), no_payload()};
            }
        },
        event);
}

PageEvent page_load_event(PageLoadStage stage, const std::string& address) {
    AnswerWriter payload;
    payload.begin_object().key("url").text(address);
    payload.key("event").text(stage == PageLoadStage::started ? "started" : "finished");
    return {shell_event_name(ShellEventId::page_load), written(payload.end_object())};
}

PageEvent file_drag_event(const FileDragEvent& event) {
    switch (event.kind) {
        case FileDragEvent::Kind::enter:
            return {shell_event_name(ShellEventId::drag_enter), drag_json(event, true)};
        case FileDragEvent::Kind::over:
            return {shell_event_name(ShellEventId::drag_over), drag_json(event, false)};
        case FileDragEvent::Kind::drop:
            return {shell_event_name(ShellEventId::drag_drop), drag_json(event, true)};
        case FileDragEvent::Kind::leave:
            break;
    }
    // Reached for `leave`, and for a value that matches no case, so the function returns an event
    // on each path.
    return {shell_event_name(ShellEventId::drag_leave), no_payload()};
}

}  // namespace quivo
