#include "win/base/window_subclass.h"

#include "win/base/system_function.h"

namespace quivo::win {
namespace {

constinit const SystemFunction<decltype(&SetWindowSubclass)> set_window_subclass{
    L"comctl32.dll", "SetWindowSubclass"};
constinit const SystemFunction<decltype(&RemoveWindowSubclass)> remove_window_subclass{
    L"comctl32.dll", "RemoveWindowSubclass"};
constinit const SystemFunction<decltype(&DefSubclassProc)> default_subclass_procedure{
    L"comctl32.dll", "DefSubclassProc"};

}  // namespace

LRESULT call_next_subclass(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Only a subclass installed through the library calls this, so the library is there.
    return default_subclass_procedure(window, message, wparam, lparam);
}

Result<WindowSubclass> WindowSubclass::install(HWND window, SUBCLASSPROC procedure, UINT_PTR id,
                                               DWORD_PTR data) {
    QUIVO_TRY(set_window_subclass.required());
    if (!set_window_subclass(window, procedure, id, data)) {
        return last_win32_error();
    }
    return WindowSubclass(window, procedure, id);
}

void WindowSubclass::remove() noexcept {
    const HWND window = std::exchange(window_, nullptr);
    // A destroyed window has dropped its subclasses itself.
    if (window != nullptr && IsWindow(window) && remove_window_subclass) {
        remove_window_subclass(window, procedure_, id_);
    }
}

}  // namespace quivo::win
