// The window group: queries of the shell's windows and monitors, the toggle of a window's
// maximised state, and destroying a window (how a page that vetoed a close request finishes it). A
// call names its window by label; without one it means the caller's own window. Positions and sizes
// are physical pixels. The Windows calls live behind WindowHost.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/groups/needs_windows_shell.h"
#include "core/bridge/operation_group.h"
#include "core/config/shell_config.h"
#include "core/window/window_geometry.h"

namespace quivo {

// The themes `window:theme` answers, light first.
inline constexpr std::array<std::string_view, 2> kColourThemeNames = {"light", "dark"};

// One display monitor, as the system describes it.
struct MonitorDescription {
    std::string name;  // the system's device name
    PixelRect bounds;
    PixelRect work_area;
    double scale_factor = 1.0;
};

// The yes-or-no states of a window that pages may read.
enum class WindowState {
    fullscreen,
    minimized,
    maximized,
    focused,
    decorated,
    resizable,
    maximizable,
    minimizable,
    closable,
    visible,
    enabled,
    always_on_top,
};

// What the window group needs from the system. Queries about a window are only made for a label
// that `has_window` accepted; a window that goes away in between is an error of the query. Every
// query but the labels has a default body that answers needs_windows_shell.
class WindowHost {
  public:
    virtual ~WindowHost() = default;

    // Labels of the open windows, in the registry's order.
    virtual std::vector<std::string> window_labels() = 0;
    virtual bool has_window(std::string_view label) = 0;

    virtual Result<double> scale_factor(std::string_view) { return needs_windows_shell("window"); }
    // The client area and the whole window, in screen coordinates.
    virtual Result<PixelRect> inner_rect(std::string_view) { return needs_windows_shell("window"); }
    virtual Result<PixelRect> outer_rect(std::string_view) { return needs_windows_shell("window"); }
    virtual Result<bool> state(std::string_view, WindowState) {
        return needs_windows_shell("window");
    }
    virtual Result<std::string> title(std::string_view) { return needs_windows_shell("window"); }
    // The theme the window shows.
    virtual Result<ColourTheme> theme(std::string_view) { return needs_windows_shell("window"); }
    virtual Result<PhysicalPoint> cursor_position() { return needs_windows_shell("window"); }

    // None when the system names no monitor.
    virtual Result<std::optional<MonitorDescription>> monitor_of_window(std::string_view) {
        return needs_windows_shell("window");
    }
    virtual Result<std::optional<MonitorDescription>> primary_monitor() {
        return needs_windows_shell("window");
    }
    virtual Result<std::optional<MonitorDescription>> monitor_at(PhysicalPoint) {
        return needs_windows_shell("window");
    }
    virtual Result<std::vector<MonitorDescription>> monitors() {
        return needs_windows_shell("window");
    }

    // Maximises the window, or restores it when it is maximised.
    virtual Status toggle_maximize(std::string_view) { return needs_windows_shell("window"); }
    // Destroys the window without a close request, once the current call has been answered.
    virtual Status destroy(std::string_view) { return needs_windows_shell("window"); }
};

class WindowGroup final : public OperationGroup {
  public:
    explicit WindowGroup(WindowHost& host) : host_(host) {}

    std::string_view name() const override { return "window"; }
    std::span<const Operation> operations() const override;

  private:
    // The window a call means: the one its "label" names, else the caller's own.
    Result<std::string> target_window(const OperationCall& call);

    // The operations that read one rectangle and answer its corner or its size.
    template <bool Inner, bool Position>
    QUIVO_OPERATION Result<BridgeValue> rect_query(const OperationCall& call);
    template <WindowState State>
    QUIVO_OPERATION Result<BridgeValue> state_query(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> list_windows(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> scale_factor(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> title(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> theme(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> cursor_position(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> current_monitor(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> primary_monitor(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> monitor_from_point(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> available_monitors(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> toggle_maximize(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> destroy(const OperationCall& call);

    WindowHost& host_;
};

}  // namespace quivo
