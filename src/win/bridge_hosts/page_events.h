// The shell's own events as pages receive them: the main window's notifications and the web
// view's page-load and file-drag notifications, each under a fixed name ("quivo://" and the
// event's name) with a JSON payload; sizes and positions in physical pixels, the theme as
// "light" or "dark".
#pragma once

#include <optional>
#include <string>

#include "win/web_view/web_view_settings.h"
#include "win/window/window_events.h"

namespace quivo::win {

struct PageEvent {
    std::string name;
    std::string payload;  // JSON text
};

// Event names of the window's notifications.
inline constexpr const char* kCloseRequestedEvent = "quivo://close-requested";

PageEvent window_page_event(const WindowEvent& event);
PageEvent page_load_event(PageLoadStage stage, const std::string& address);
PageEvent file_drag_event(const FileDragEvent& event);

}  // namespace quivo::win
