// Just enough of the platform's COM base types for the interface declarations to compile on
// the build machine, so the slot test also runs natively. Layout-relevant types keep their
// Windows sizes (LONG and BOOL are 32 bits); wide strings are only compared by type here.
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using INT = int;
using UINT = unsigned int;
using INT32 = std::int32_t;
using UINT32 = std::uint32_t;
using INT64 = std::int64_t;
using UINT64 = std::uint64_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = int;
using HRESULT = std::int32_t;
using WCHAR = wchar_t;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using PCWSTR = const WCHAR*;
struct HWND__;
using HWND = HWND__*;

struct RECT {
    LONG left, top, right, bottom;
};

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

#define STDMETHODCALLTYPE

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
struct IStream : IUnknown {};

// __uuidof as the cross compiler offers it, by a template specialised per interface.
template <class T>
const GUID& quivo_native_uuid();
#define __uuidof(T) quivo_native_uuid<T>()
#define __CRT_UUID_DECL(T, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)         \
    template <>                                                               \
    inline const GUID& quivo_native_uuid<T>() {                               \
        static const GUID id = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}; \
        return id;                                                            \
    }
__CRT_UUID_DECL(IUnknown, 0x00000000, 0x0000, 0x0000, 0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                0x46)
