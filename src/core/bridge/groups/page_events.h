// The shell's own events as pages receive them: the main window's notifications and the web
// view's page-load and file-drag notifications, each under a fixed name ("quivo://" and the
// event's name) with a JSON payload; sizes and positions in physical pixels, the theme as
// "light" or "dark".
#pragma once

#include <optional>
#include <string>

#include "core/bridge/shell_events.h"
#include "core/window/web_view_events.h"
#include "core/window/window_events.h"

namespace quivo {

struct PageEvent {
    std::string name;
    std::string payload;  // JSON text
};

// Event names of the window's notifications.
inline constexpr const char* kCloseRequestedEvent = shell_event_name(ShellEventId::close_requested);

// The event a window notification raises in pages. The session's end is an application-level
// notification, raised for the app group's listeners ("quivo://session-ending" while the system
// asks, "quivo://session-end" with its outcome); every other one is a window event.
PageEvent window_page_event(const WindowEvent& event);
bool is_application_event(const WindowEvent& event);
PageEvent page_load_event(PageLoadStage stage, const std::string& address);
PageEvent file_drag_event(const FileDragEvent& event);

}  // namespace quivo
