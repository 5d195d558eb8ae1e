// Pixel arithmetic of the main window: logical to physical conversion, centring on a work area,
// placement on a monitor, minimum tracking sizes and the rescaling that follows a change of the
// monitor's scale factor. Win32 supplies the measurements; the sums live here so they can be
// checked without a window.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace quivo {

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const PhysicalPoint&, const PhysicalPoint&) = default;
};

struct LogicalSize {
    double width = 0;
    double height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const LogicalPoint&, const LogicalPoint&) = default;
};

// A rectangle in physical pixels, right and bottom exclusive (like RECT).
struct PixelRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t width() const { return right - left; }
    std::int32_t height() const { return bottom - top; }
    bool contains(PhysicalPoint point) const {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    PixelRect moved_by(std::int32_t dx, std::int32_t dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Logical size limits of a window's client area; an absent axis is unlimited.
struct SizeConstraints {
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
};

inline constexpr double kBaseDpi = 96.0;

// Scale factor of a DPI value; 0 (a failed query) counts as the base DPI.
double scale_factor_of_dpi(std::uint32_t dpi);

// Two scale factors count as different only when they differ by at least the double epsilon.
bool scale_factor_differs(double stored, double incoming);

// Logical length times the scale factor, rounded to the nearest integer with halves away from
// zero, limited to 0 .. 4,294,967,295.
std::uint32_t to_physical_length(double logical, double scale);
PhysicalSize to_physical_size(LogicalSize size, double scale);
// Logical coordinate times the scale factor, rounded the same way, limited to 32-bit signed.
std::int32_t to_physical_coordinate(double logical, double scale);
PhysicalPoint to_physical_point(LogicalPoint point, double scale);

LogicalSize clamp_to_constraints(LogicalSize size, const SizeConstraints& constraints);

// What a window's frame adds around its client area: the sides an empty client rectangle grows
// by for the window's style without a menu (left and top negative, like AdjustWindowRectEx
// gives them), and the height of the menu bar between caption and client area, 0 without one.
struct FrameAllowance {
    PixelRect empty_rect;
    std::int32_t menu_bar = 0;

    PixelRect outer_for_client(PixelRect client) const;
    PhysicalSize outer_size(PhysicalSize client) const;
    // Where the client area's top left corner lies in a window rectangle.
    PhysicalPoint client_origin(PixelRect outer) const;
};

// Size of the window used for centring: the client size grown by the frame allowance of an
// empty rectangle adjusted for the window style. Only the part above the client area counts
// vertically (the bottom frame edge is left out).
PhysicalSize centring_window_size(PhysicalSize client, PixelRect frame_of_empty_rect);

// Top-left corner that centres a window of the given size on the work area; 32-bit signed
// arithmetic, each halving truncated toward zero.
PhysicalPoint centred_position(PixelRect work_area, PhysicalSize window_size);

// Where the window goes when it asks for a logical position: the first monitor, in the order
// given, whose own scale factor maps the position inside it.
struct MonitorArea {
    PixelRect bounds;
    double scale = 1.0;
};
struct MonitorPlacement {
    std::size_t monitor_index = 0;
    PhysicalPoint position;
    double scale = 1.0;
};
std::optional<MonitorPlacement> place_on_monitor(LogicalPoint position,
                                                 std::span<const MonitorArea> monitors);

// Client size that goes into a minimum or maximum tracking size: the set axes converted with
// the scale factor, an unset axis taking the system's value for that axis.
PhysicalSize tracking_client_size(std::optional<double> width, std::optional<double> height,
                                  double scale, PhysicalSize system_default);

// Client size after a scale change: the old physical size taken back to logical pixels with
// the old factor and forward with the new one.
PhysicalSize rescale_client_size(PhysicalSize old_size, double old_scale, double new_scale);

// Left edge that keeps the cursor at the same relative point along the caption when the
// window's width changes while it is dragged across monitors.
std::int32_t drag_adjusted_left(std::int32_t cursor_x, PixelRect suggested,
                                std::int32_t new_outer_width);

// One pixel step from one monitor toward a neighbour: horizontal when the two share a vertical
// edge, vertical when they share a horizontal one, none otherwise.
struct PixelStep {
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    friend bool operator==(const PixelStep&, const PixelStep&) = default;
};
PixelStep monitor_walk_step(PixelRect from, PixelRect toward);

// Moves the rectangle by the step until `lies_on_target` holds, for at most the target's width
// plus height steps. Returns the last rectangle tried.
PixelRect walk_toward_monitor(PixelRect rect, PixelStep step, PixelRect target,
                              const std::function<bool(const PixelRect&)>& lies_on_target);

}  // namespace quivo
