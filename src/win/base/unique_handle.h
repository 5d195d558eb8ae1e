// Owning wrappers for the small Win32 handles the shell holds (kernel objects, files, icons,
// registry keys, menus, bitmaps): closed exactly once, movable, never copied. Each kind says which
// value means none: null for most, INVALID_HANDLE_VALUE for files. COM objects use ComPtr instead.
#pragma once

#include <windows.h>

#include <utility>

namespace quivo::win {

// The empty value of most handle kinds.
template <class Handle>
struct NullHandle {
    static Handle value() { return Handle{}; }
};

// The empty value of a file handle, which CreateFileW returns on failure.
struct InvalidFileHandle {
    static HANDLE value() { return INVALID_HANDLE_VALUE; }
};

template <class Handle, auto close, class Empty = NullHandle<Handle>>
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
    static Handle invalid() { return Empty::value(); }
    Handle handle_ = invalid();
};

using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseHandle>;
using UniqueFile = UniqueHandle<HANDLE, &CloseHandle, InvalidFileHandle>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIcon>;
using UniqueRegistryKey = UniqueHandle<HKEY, &RegCloseKey>;
using UniqueBrush = UniqueHandle<HBRUSH, &DeleteObject>;
// A menu is destroyed with its submenus; one attached to a window or a parent menu is released
// to it.
using UniqueMenu = UniqueHandle<HMENU, &DestroyMenu>;
using UniqueBitmap = UniqueHandle<HBITMAP, &DeleteObject>;

}  // namespace quivo::win
