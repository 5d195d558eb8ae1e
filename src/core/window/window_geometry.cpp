#include "core/window/window_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quivo {

namespace {

// std::round rounds halves away from zero; the clamp keeps NaN and overflow out of the cast.
template <class Int>
Int rounded_and_limited(double value) {
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<Int>(std::clamp(std::round(value), low, high));
}

}  // namespace

double scale_factor_of_dpi(std::uint32_t dpi) {
    return dpi == 0 ? 1.0 : static_cast<double>(dpi) / kBaseDpi;
}

bool scale_factor_differs(double stored, double incoming) {
    return std::abs(stored - incoming) >= std::numeric_limits<double>::epsilon();
}

std::uint32_t to_physical_length(double logical, double scale) {
    return rounded_and_limited<std::uint32_t>(logical * scale);
}

PhysicalSize to_physical_size(LogicalSize size, double scale) {
    return {to_physical_length(size.width, scale), to_physical_length(size.height, scale)};
}

std::int32_t to_physical_coordinate(double logical, double scale) {
    return rounded_and_limited<std::int32_t>(logical * scale);
}

PhysicalPoint to_physical_point(LogicalPoint point, double scale) {
    return {to_physical_coordinate(point.x, scale), to_physical_coordinate(point.y, scale)};
}

LogicalSize clamp_to_constraints(LogicalSize size, const SizeConstraints& constraints) {
    auto clamp_axis = [](double value, const std::optional<double>& low,
                         const std::optional<double>& high) {
        if (high && value > *high) {
            value = *high;
        }
        if (low && value < *low) {
            value = *low;
        }
        return value;
    };
    return {clamp_axis(size.width, constraints.min_width, constraints.max_width),
            clamp_axis(size.height, constraints.min_height, constraints.max_height)};
}

PhysicalSize centring_window_size(PhysicalSize client, PixelRect frame_of_empty_rect) {
    const auto grow = [](std::uint32_t length, std::int64_t by) {
        return static_cast<std::uint32_t>(
            std::clamp<std::int64_t>(length + by, 0, std::numeric_limits<std::uint32_t>::max()));
    };
    return {grow(client.width, frame_of_empty_rect.width()),
            grow(client.height, -static_cast<std::int64_t>(frame_of_empty_rect.top))};
}

PhysicalPoint centred_position(PixelRect work_area, PhysicalSize window_size) {
    // The window size enters as a 32-bit signed value, like the system's own integers.
    const auto width = static_cast<std::int32_t>(window_size.width);
    const auto height = static_cast<std::int32_t>(window_size.height);
    return {work_area.left + (work_area.width() - width) / 2,
            work_area.top + (work_area.height() - height) / 2};
}

std::optional<MonitorPlacement> place_on_monitor(LogicalPoint position,
                                                 std::span<const MonitorArea> monitors) {
    for (std::size_t index = 0; index < monitors.size(); ++index) {
        const auto& monitor = monitors[index];
        const PhysicalPoint physical = to_physical_point(position, monitor.scale);
        if (monitor.bounds.contains(physical)) {
            return MonitorPlacement{index, physical, monitor.scale};
        }
    }
    return std::nullopt;
}

PhysicalSize tracking_client_size(std::optional<double> width, std::optional<double> height,
                                  double scale, PhysicalSize system_default) {
    return {width ? to_physical_length(*width, scale) : system_default.width,
            height ? to_physical_length(*height, scale) : system_default.height};
}

PhysicalSize rescale_client_size(PhysicalSize old_size, double old_scale, double new_scale) {
    const LogicalSize logical{old_size.width / old_scale, old_size.height / old_scale};
    return to_physical_size(logical, new_scale);
}

std::int32_t drag_adjusted_left(std::int32_t cursor_x, PixelRect suggested,
                                std::int32_t new_outer_width) {
    if (suggested.width() == 0) {
        return suggested.left;
    }
    const double ratio =
        static_cast<double>(cursor_x - suggested.left) / static_cast<double>(suggested.width());
    return cursor_x - to_physical_coordinate(ratio * new_outer_width, 1.0);
}

PixelStep monitor_walk_step(PixelRect from, PixelRect toward) {
    if (from.right == toward.left) {
        return {1, 0};
    }
    if (from.left == toward.right) {
        return {-1, 0};
    }
    if (from.bottom == toward.top) {
        return {0, 1};
    }
    if (from.top == toward.bottom) {
        return {0, -1};
    }
    return {};
}

PixelRect walk_toward_monitor(PixelRect rect, PixelStep step, PixelRect target,
                              const std::function<bool(const PixelRect&)>& lies_on_target) {
    if (step == PixelStep{}) {
        return rect;
    }
    const std::int64_t limit = std::int64_t{target.width()} + target.height();
    for (std::int64_t moved = 0; moved < limit && !lies_on_target(rect); ++moved) {
        rect = rect.moved_by(step.dx, step.dy);
    }
    return rect;
}

PixelRect FrameAllowance::outer_for_client(PixelRect client) const {
    return {client.left + empty_rect.left, client.top + empty_rect.top - menu_bar,
            client.right + empty_rect.right, client.bottom + empty_rect.bottom};
}

PhysicalSize FrameAllowance::outer_size(PhysicalSize client) const {
    const PixelRect outer = outer_for_client(
        {0, 0, static_cast<std::int32_t>(client.width), static_cast<std::int32_t>(client.height)});
    return {static_cast<std::uint32_t>(std::max(outer.width(), 0)),
            static_cast<std::uint32_t>(std::max(outer.height(), 0))};
}

PhysicalPoint FrameAllowance::client_origin(PixelRect outer) const {
    return {outer.left - empty_rect.left, outer.top - empty_rect.top + menu_bar};
}

}  // namespace quivo
