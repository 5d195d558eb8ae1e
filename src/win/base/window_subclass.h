// A subclass of one window (SetWindowSubclass) that removes itself when its owner goes: the
// owner keeps the object and never pairs RemoveWindowSubclass with the install by hand. The
// common controls library that subclasses is looked up at the first install, not imported.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <utility>

#include "win/base/system_error.h"

namespace quivo::win {

// What a subclass procedure returns for a message it passes on (DefSubclassProc): the next
// subclass's answer, or the window's own procedure's.
LRESULT call_next_subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class WindowSubclass {
  public:
    WindowSubclass() = default;
    // Installs `procedure` with `id` and `data` on `window`; the system's error when it refuses.
    static Result<WindowSubclass> install(HWND window, SUBCLASSPROC procedure, UINT_PTR id,
                                          DWORD_PTR data);

    WindowSubclass(WindowSubclass&& other) noexcept
        : window_(std::exchange(other.window_, nullptr)),
          procedure_(other.procedure_),
          id_(other.id_) {}
    WindowSubclass& operator=(WindowSubclass&& other) noexcept {
        if (this != &other) {
            remove();
            window_ = std::exchange(other.window_, nullptr);
            procedure_ = other.procedure_;
            id_ = other.id_;
        }
        return *this;
    }
    WindowSubclass(const WindowSubclass&) = delete;
    WindowSubclass& operator=(const WindowSubclass&) = delete;
    ~WindowSubclass() { remove(); }

    // Removes the subclass now, while the window still exists; later calls do nothing.
    void remove() noexcept;

    HWND window() const { return window_; }
    explicit operator bool() const { return window_ != nullptr; }

  private:
    WindowSubclass(HWND window, SUBCLASSPROC procedure, UINT_PTR id)
        : window_(window), procedure_(procedure), id_(id) {}

    HWND window_ = nullptr;
    SUBCLASSPROC procedure_ = nullptr;
    UINT_PTR id_ = 0;
};

}  // namespace quivo::win
