// The shell's window and subclass procedures, written once: the lookup of the object a window
// belongs to, and the one guard that keeps an exception from crossing into the system. A message
// whose handler throws answers 0, and the failure becomes the fatal error of the owner's loop,
// which reports it once the message has returned; an owner with no loop reports it and ends the
// process itself. An owner declares `friend struct WindowProcedure;`, a handler
// `LRESULT (Owner::*)(HWND, UINT, WPARAM, LPARAM)` and `LoopControl* loop_for_failures() const`,
// and may name its failures with `static constexpr const char* kMessageFailure`.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "win/base/loop_control.h"

namespace quivo::win {

struct WindowProcedure {
    // A class's window procedure; its windows are created with their owner as the creation
    // parameter, which is kept in GWLP_USERDATA from WM_NCCREATE on. Messages before that, and
    // after the owner clears the entry, get the default handling.
    template <auto handle>
    static LRESULT CALLBACK of_class(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        using Owner = typename MemberOf<decltype(handle)>::Owner;
        if (message == WM_NCCREATE) {
            const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lparam);
            SetWindowLongPtrW(window, GWLP_USERDATA,
                              reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
        }
        auto* self = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self == nullptr) {
            return DefWindowProcW(window, message, wparam, lparam);
        }
        return guarded(self, handle, window, message, wparam, lparam);
    }

    // A subclass procedure (SetWindowSubclass) whose reference data is its owner.
    template <auto handle>
    static LRESULT CALLBACK of_subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR data) {
        using Owner = typename MemberOf<decltype(handle)>::Owner;
        return guarded(reinterpret_cast<Owner*>(data), handle, window, message, wparam, lparam);
    }

    // Ends the message whose handler threw the exception being handled: `what` and the
    // exception's text as the fatal error of `loop`, or reported at once when there is no loop.
    static void fail(LoopControl* loop, const char* what) noexcept;

  private:
    template <class T>
    struct MemberOf;
    template <class Class>
    struct MemberOf<LRESULT (Class::*)(HWND, UINT, WPARAM, LPARAM)> {
        using Owner = Class;
    };

    template <class Owner>
    static LRESULT guarded(Owner* self, LRESULT (Owner::*handle)(HWND, UINT, WPARAM, LPARAM),
                           HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
        // Kept aside: the owner may be gone once its window's last message is handled.
        LoopControl* const loop = self->loop_for_failures();
        try {
            return (self->*handle)(window, message, wparam, lparam);
        } catch (...) {
            if constexpr (requires { Owner::kMessageFailure; }) {
                fail(loop, Owner::kMessageFailure);
            } else {
                fail(loop, "window message failed");
            }
        }
        return 0;
    }
};

}  // namespace quivo::win
