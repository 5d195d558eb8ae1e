/*
 * Owns the open windows in a map keyed by label; pointers it hands out are borrowed and hold only
 * until that window is removed.
 */
#include "win/window/window_registry.h"

#include "core/config/window_label.h"

namespace quivo::win {

Status WindowRegistry::check_new_label(std::string_view label) const {
    if (!is_valid_window_label(label)) {
        return Error::message(std::string(kInvalidWindowLabelMessage));
    }
    // The map's transparent comparator takes the string_view as it is, without building a string.
    if (windows_.find(label) != windows_.end()) {
        return Error::message("a window with label `" + std::string(label) + "` already exists");
    }
    return success();
}

// The label must have passed check_new_label: emplace keeps the entry already there, and the new
// window would be destroyed on return.
void WindowRegistry::add(std::unique_ptr<MainWindow> window) {
    std::string label = window->label();
    windows_.emplace(std::move(label), std::move(window));
}

bool WindowRegistry::remove(const std::string& label) {
    const auto found = windows_.find(label);
    if (found == windows_.end()) {
        return false;
    }
    // Taken out of the map before it is dropped, so the map is consistent while it goes.
    std::unique_ptr<MainWindow> leaving = std::move(found->second);
    windows_.erase(found);
    return true;
}

MainWindow* WindowRegistry::find(const std::string& label) const {
    const auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : found->second.get();
}

}  // namespace quivo::win
