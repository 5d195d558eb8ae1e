// The window group's answers from Win32: the registry's windows by label, their rectangles,
// states, titles and themes, the cursor and the monitors; the maximise toggle and destroying a
// window. Runs on the event-loop thread, which owns the windows; nothing here waits.
#pragma once

#include "core/bridge/groups/window_group.h"
#include "win/window/window_registry.h"

namespace quivo::win {

class WindowQueries final : public WindowHost {
  public:
    explicit WindowQueries(const WindowRegistry& windows) : windows_(windows) {}

    std::vector<std::string> window_labels() override;
    bool has_window(std::string_view label) override;
    Result<double> scale_factor(std::string_view label) override;
    Result<PixelRect> inner_rect(std::string_view label) override;
    Result<PixelRect> outer_rect(std::string_view label) override;
    Result<bool> state(std::string_view label, WindowState state) override;
    Result<std::string> title(std::string_view label) override;
    Result<ColourTheme> theme(std::string_view label) override;
    Result<PhysicalPoint> cursor_position() override;
    Result<std::optional<MonitorDescription>> monitor_of_window(std::string_view label) override;
    Result<std::optional<MonitorDescription>> primary_monitor() override;
    Result<std::optional<MonitorDescription>> monitor_at(PhysicalPoint point) override;
    Result<std::vector<MonitorDescription>> monitors() override;
    Status toggle_maximize(std::string_view label) override;
    Status destroy(std::string_view label) override;

  private:
    // The open window labelled `label`.
    Result<MainWindow*> window(std::string_view label) const;

    const WindowRegistry& windows_;
};

}  // namespace quivo::win
