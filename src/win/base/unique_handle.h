// Owning wrappers for the small Win32 handles the shell holds (kernel objects, icons, registry
// keys, menus, bitmaps): closed exactly once (null means none), movable, never copied. COM objects
// use ComPtr instead.
#pragma once

#include <windows.h>

#include <utility>

namespace quivo::win {

template <class Handle, auto close>
class UniqueHandle {
  public:
    UniqueHandle() = default;
    explicit UniqueHandle(Handle handle) : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return handle_ != invalid(); }
    Handle release() { return std::exchange(handle_, invalid()); }
    void reset(Handle handle = invalid()) {
        if (handle_ != invalid()) {
            close(handle_);
        }
        handle_ = handle;
    }

  private:
    static constexpr Handle invalid() { return Handle{}; }
    Handle handle_ = invalid();
};

using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseHandle>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueRegistryKey = UniqueHandle<HKEY, &RegCloseKey>;
using UniqueBrush = UniqueHandle<HBRUSH, &DeleteObject>;
// A menu is destroyed with its submenus; one attached to a window or a parent menu is released
// to it.
using UniqueMenu = UniqueHandle<HMENU, &DestroyMenu>;
using UniqueBitmap = UniqueHandle<HBITMAP, &DeleteObject>;

}  // namespace quivo::win
