/*
 * Turns window, page-load and drag notifications into pairs of event name and JSON text. Three
 * public functions each take one kind of notification and share the small formatters in the
 * unnamed namespace, which build the JSON by joining strings. Text from outside, meaning paths and
 * page addresses, goes through json_quote, while numbers and fixed words are written directly. An
 * event with nothing to tell carries the payload null, so the payload is still valid JSON. No
 * state is kept between calls.
 */
#include "win/bridge_hosts/page_events.h"

#include <cmath>
#include <type_traits>

#include "core/bridge/json_text.h"

namespace quivo::win {
namespace {

std::string size_json(const PhysicalSize& size) {
    return "{\"width\":" + std::to_string(size.width) +
           ",\"height\":" + std::to_string(size.height) + "}";
}

std::string position_json(const PhysicalPoint& position) {
    return "{\"x\":" + std::to_string(position.x) + ",\"y\":" + std::to_string(position.y) + "}";
}

std::string paths_json(const std::vector<std::string>& paths) {
    std::string list = "[";
    // A list longer than its opening bracket already holds a path, so only later paths get a
    // comma; no paths give [].
    for (const std::string& path : paths) {
        list.append(list.size() > 1 ? "," : "").append(json_quote(path));
    }
    return list + "]";
}

// A scale factor with at most six decimals ("1", "1.25", "1.041667"); written by hand, so that
// no floating-point formatting of the C library is needed.
std::string number_json(double value) {
    // Rounding to whole millionths before splitting lets a carry reach the integer part: 1.9999999
    // becomes 2000000 and prints as 2, with no fraction.
    const long long millionths = std::llround(value * 1e6);
    std::string text = std::to_string(millionths / 1000000);
    long long fraction = millionths % 1000000;
    if (fraction != 0) {
        std::string digits = std::to_string(fraction);
        // Restores the leading zeros lost in the integer: 1.041667 leaves 41667, which is padded
        // to 041667.
        digits.insert(0, 6 - digits.size(), '0');
        // The fraction is not zero here, so a digit other than 0 is found: 250000 is cut to 25.
        digits.erase(digits.find_last_not_of('0') + 1);
        text += "." + digits;
    }
    return text;
}

}  // namespace

PageEvent window_page_event(const WindowEvent& event) {
    // The stated return type lets each branch return a braced pair and gives std::visit the single
    // result type it requires.
    return std::visit(
        [](const auto& notification) -> PageEvent {
            using Notification = std::decay_t<decltype(notification)>;
            if constexpr (std::is_same_v<Notification, WindowResized>) {
                return {"quivo://resize", size_json(notification.client)};
            } else if constexpr (std::is_same_v<Notification, WindowMoved>) {
                return {"quivo://move", position_json(notification.position)};
            } else if constexpr (std::is_same_v<Notification, WindowCloseRequested>) {
                return {kCloseRequestedEvent, "null"};
            } else if constexpr (std::is_same_v<Notification, WindowScaleFactorChanged>) {
                return {"quivo://scale-change",
                        "{\"scaleFactor\":" + number_json(notification.scale) +
                            ",\"size\":" + size_json(notification.client) + "}"};
            } else if constexpr (std::is_same_v<Notification, WindowThemeChanged>) {
                // The payload is a JSON string, so its quotes are part of the text.
                return {"quivo://theme-changed",
                        notification.theme == ColourTheme::dark ? "\"dark\"" : "\"light\""};
            } else if constexpr (std::is_same_v<Notification, WindowFocusChanged>) {
                return {notification.focused ? "quivo://focus" : "quivo://blur", "null"};
            } else {
                // A new alternative in WindowEvent stops the build here until it gets its own
                // branch, rather than being reported as destroyed.
                static_assert(std::is_same_v<Notification, WindowDestroyed>);
                return {"quivo://destroyed", "null"};
            }
        },
        event);
}

PageEvent page_load_event(PageLoadStage stage, const std::string& address) {
    return {"quivo://page-load", "{\"url\":" + json_quote(address) + ",\"event\":\"" +
                                     (stage == PageLoadStage::started ? "started" : "finished") +
                                     "\"}"};
}

PageEvent file_drag_event(const FileDragEvent& event) {
    switch (event.kind) {
        case FileDragEvent::Kind::enter:
            return {"quivo://drag-enter", "{\"paths\":" + paths_json(event.paths) +
                                              ",\"position\":" + position_json(event.position) +
                                              "}"};
        case FileDragEvent::Kind::over:
            // Carries no paths, unlike enter and drop.
            return {"quivo://drag-over", "{\"position\":" + position_json(event.position) + "}"};
        case FileDragEvent::Kind::drop:
            return {"quivo://drag-drop", "{\"paths\":" + paths_json(event.paths) +
                                             ",\"position\":" + position_json(event.position) +
                                             "}"};
        case FileDragEvent::Kind::leave:
            // Leaves the switch for the return below it, which also gives the function a result
            // for a kind outside the listed ones.
            break;
    }
    return {"quivo://drag-leave", "null"};
}

}  // namespace quivo::win
