// Run-time lookup of optional system functions: the same executable starts on systems where a
// function (or a whole DLL) is missing, and the caller skips what is not there.
//
//     static constinit SystemFunction<decltype(&SetProcessDpiAwarenessContext)> set_context{
//         L"user32.dll", "SetProcessDpiAwarenessContext"};
//     if (set_context) set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
//
// The lookup runs at the first use and is kept, so a function-local static looks up once per
// process. Its constructor only records the names: such a static is initialised at compile time,
// without the standard library's guard (whose thread library waiting code would otherwise be
// linked for these few lookups). Two threads that ask at once both look up and find the same
// address. Modules are loaded from the system folder only, so a DLL of the same name next to the
// executable is never used.
//
// The same helper reaches the libraries the shell needs only after its window exists (the
// common controls, the shell's, the light-weight utilities): looked up at first use instead of
// imported, they stay out of the process's start. A function the shell cannot do without is
// taken with required(), which gives the system's error for what is missing.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <utility>

#include "win/base/system_error.h"

namespace quivo::win {

// The system DLL, loaded from the system folder if it is not already loaded; null if absent.
// The module stays loaded for the life of the process.
HMODULE system_module(const wchar_t* module_name);

// An export of `module` by name or by ordinal, or null.
FARPROC module_export(HMODULE module, const char* name);
FARPROC module_export(HMODULE module, std::uint16_t ordinal);

// The untyped lookup behind SystemFunction: a module and an export, found at the first call.
class SystemExport {
  public:
    constexpr SystemExport(const wchar_t* module_name, const char* export_name)
        : module_name_(module_name), export_name_(export_name) {}
    constexpr SystemExport(const wchar_t* module_name, std::uint16_t ordinal)
        : module_name_(module_name), ordinal_(ordinal) {}
    SystemExport(const SystemExport&) = delete;
    SystemExport& operator=(const SystemExport&) = delete;

    FARPROC address() const;
    // The system's error for a lookup that found nothing: no such module, or no such export.
    Error missing_error() const;

  private:
    const wchar_t* module_name_;
    const char* export_name_ = nullptr;
    std::uint16_t ordinal_ = 0;
    mutable std::atomic<FARPROC> address_{nullptr};
    mutable std::atomic<DWORD> error_{ERROR_SUCCESS};
    mutable std::atomic<bool> looked_up_{false};
};

template <class FunctionPointer>
class SystemFunction {
  public:
    constexpr SystemFunction(const wchar_t* module_name, const char* export_name)
        : export_(module_name, export_name) {}
    constexpr SystemFunction(const wchar_t* module_name, std::uint16_t ordinal)
        : export_(module_name, ordinal) {}

    explicit operator bool() const { return export_.address() != nullptr; }
    FunctionPointer get() const {
        return reinterpret_cast<FunctionPointer>(reinterpret_cast<void (*)()>(export_.address()));
    }
    // Success when the function is there, else the system's error for what is missing:
    // QUIVO_TRY(function.required()) before a call the shell cannot do without.
    Status required() const {
        if (export_.address() != nullptr) {
            return success();
        }
        return export_.missing_error();
    }

    template <class... Args>
    auto operator()(Args&&... args) const {
        return get()(std::forward<Args>(args)...);
    }

  private:
    SystemExport export_;
};

}  // namespace quivo::win
