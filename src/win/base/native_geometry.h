// Win32's rectangles and points as the shell's pixel types and back, in one place: RECT and
// PixelRect share their edges (right and bottom exclusive), POINT and PhysicalPoint their
// coordinates.
#pragma once

#include <windows.h>

#include <cstdint>

#include "core/window/window_geometry.h"

namespace quivo::win {

inline PixelRect pixel_rect(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

inline RECT native_rect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

inline LONG rect_width(const RECT& rect) {
    return rect.right - rect.left;
}

inline LONG rect_height(const RECT& rect) {
    return rect.bottom - rect.top;
}

// The size of a rectangle; an inverted edge counts as none.
inline PhysicalSize physical_size(const RECT& rect) {
    return {static_cast<std::uint32_t>(rect_width(rect) > 0 ? rect_width(rect) : 0),
            static_cast<std::uint32_t>(rect_height(rect) > 0 ? rect_height(rect) : 0)};
}

// The rectangle of `size` with its top-left corner at the origin, as a client area is measured.
inline RECT rect_of_size(PhysicalSize size) {
    return {0, 0, static_cast<LONG>(size.width), static_cast<LONG>(size.height)};
}

inline PhysicalPoint physical_point(const POINT& point) {
    return {point.x, point.y};
}

}  // namespace quivo::win
