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
        void* const self = owner_of(window, message, lparam);
        if (self == nullptr) {
            return DefWindowProcW(window, message, wparam, lparam);
        }
        return guarded<handle>(static_cast<Owner*>(self), window, message, wparam, lparam);
    }

    // A subclass procedure (SetWindowSubclass) whose reference data is its owner.
    template <auto handle>
    static LRESULT CALLBACK of_subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR data) {
        using Owner = typename MemberOf<decltype(handle)>::Owner;
        return guarded<handle>(reinterpret_cast<Owner*>(data), window, message, wparam, lparam);
    }

  private:
    template <class T>
    struct MemberOf;
    template <class Class>
    struct MemberOf<LRESULT (Class::*)(HWND, UINT, WPARAM, LPARAM)> {
        using Owner = Class;
    };

    template <auto handle, class Owner>
    static LRESULT guarded(Owner* self, HWND window, UINT message, WPARAM wparam,
                           LPARAM lparam) noexcept {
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

    // The owner kept for `window`, taken from the creation parameter at WM_NCCREATE; null before.
    static void* owner_of(HWND window, UINT message, LPARAM lparam) noexcept;
    // Ends the message whose handler threw the exception being handled: `what` and the
    // exception's text become the fatal error of `loop`, or are reported at once without one.
    static void fail(LoopControl* loop, const char* what) noexcept;
};

}  // namespace quivo::win
