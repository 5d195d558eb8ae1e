/*
 * Ties a window's subclass to an object: install returns an owner only after the system accepted
 * the subclass, and remove undoes it.
 */
#include "win/base/window_subclass.h"

namespace quivo::win {

Result<WindowSubclass> WindowSubclass::install(HWND window, SUBCLASSPROC procedure, UINT_PTR id,
                                               DWORD_PTR data) {
    if (!SetWindowSubclass(window, procedure, id, data)) {
        return last_win32_error();
    }
    return WindowSubclass(window, procedure, id);
}

void WindowSubclass::remove() noexcept {
    // Cleared first, so a second call or the destructor finds null and does nothing.
    const HWND window = std::exchange(window_, nullptr);
    // A destroyed window has dropped its subclasses itself.
    if (window != nullptr && IsWindow(window)) {
        RemoveWindowSubclass(window, procedure_, id_);
    }
}

}  // namespace quivo::win
