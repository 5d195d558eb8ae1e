// The open windows of the application by label. Its becoming empty ends the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "win/base/system_error.h"
#include "win/window/main_window.h"

namespace quivo::win {

class WindowRegistry {
  public:
    // Whether a window with this label may be created: the label must follow the label rule
    // and be unused.
    Status check_new_label(std::string_view label) const;

    void add(std::unique_ptr<MainWindow> window);
    // Removes (and thereby drops) the window; true if it was registered.
    bool remove(const std::string& label);

    MainWindow* find(const std::string& label) const;
    bool empty() const { return windows_.empty(); }
    std::size_t size() const { return windows_.size(); }

    template <class Visit>
    void for_each(Visit&& visit) const {
        for (const auto& [label, window] : windows_) {
            visit(*window);
        }
    }

  private:
    std::map<std::string, std::unique_ptr<MainWindow>, std::less<>> windows_;
};

}  // namespace quivo::win
