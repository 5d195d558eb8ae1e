/*
 * Maps window, page-load and file-drag notifications to an event name and a JSON payload, and
 * leaves publishing to the caller. Sizes and positions go through two shared helpers, so they have
 * the same shape wherever they appear. Events with nothing to tell carry null.
 */
#include "win/hookup/page_events.h"

#include <type_traits>

namespace quivo::win {
namespace {

nlohmann::json size_json(const PhysicalSize& size) {
    return {{"width", size.width}, {"height", size.height}};
}

nlohmann::json position_json(const PhysicalPoint& position) {
    return {{"x", position.x}, {"y", position.y}};
}

}  // namespace

PageEvent window_page_event(const WindowEvent& event) {
    // The branches must be `if constexpr`: they read members that the other notification types
    // lack, and discarded branches are not compiled for those types.
    return std::visit(
        [](const auto& notification) -> PageEvent {
            using Notification = std::decay_t<decltype(notification)>;
            if constexpr (std::is_same_v<Notification, WindowResized>) {
                return {"quivo://resize", size_json(notification.client)};
            } else if constexpr (std::is_same_v<Notification, WindowMoved>) {
                return {"quivo://move", position_json(notification.position)};
            } else if constexpr (std::is_same_v<Notification, WindowCloseRequested>) {
                // The name is a shared constant because the page bridge also looks for listeners
                // under it before vetoing the close.
                return {kCloseRequestedEvent, nullptr};
            } else if constexpr (std::is_same_v<Notification, WindowScaleFactorChanged>) {
                // A change to scale 1.5 with a client area of 1200 by 900 gives scaleFactor 1.5
                // and a size of width 1200, height 900.
                return {"quivo://scale-change",
                        {{"scaleFactor", notification.scale},
                         {"size", size_json(notification.client)}}};
            } else if constexpr (std::is_same_v<Notification, WindowThemeChanged>) {
                return {"quivo://theme-changed",
                        notification.theme == ColourTheme::dark ? "dark" : "light"};
            } else if constexpr (std::is_same_v<Notification, WindowFocusChanged>) {
                // One notification becomes two event names, so the payload needs no flag.
                return {notification.focused ? "quivo://focus" : "quivo://blur", nullptr};
            } else {
                // A new alternative in WindowEvent without its own branch fails to compile here
                // instead of reaching the page as a destroyed window.
                static_assert(std::is_same_v<Notification, WindowDestroyed>);
                return {"quivo://destroyed", nullptr};
            }
        },
        event);
}

PageEvent page_load_event(PageLoadStage stage, const std::string& address) {
    return {
        "quivo://page-load",
        {{"url", address}, {"event", stage == PageLoadStage::started ? "started" : "finished"}}};
}

PageEvent file_drag_event(const FileDragEvent& event) {
    switch (event.kind) {
        case FileDragEvent::Kind::enter:
            return {"quivo://drag-enter",
                    {{"paths", event.paths}, {"position", position_json(event.position)}}};
        case FileDragEvent::Kind::over:
            // Only enter and drop carry the paths; while the drag moves, just the position is
            // sent.
            return {"quivo://drag-over", {{"position", position_json(event.position)}}};
        case FileDragEvent::Kind::drop:
            return {"quivo://drag-drop",
                    {{"paths", event.paths}, {"position", position_json(event.position)}}};
        case FileDragEvent::Kind::leave:
            // Leaves the switch for the return below, which also gives the function a result for a
            // kind outside the enumerators.
            break;
    }
    return {"quivo://drag-leave", nullptr};
}

}  // namespace quivo::win
