// Run-time lookup of optional system functions: the same executable starts on systems where a
// function (or a whole DLL) is missing, and the caller skips what is not there.
//
//     static const SystemFunction<decltype(&SetProcessDpiAwarenessContext)> set_context{
//         L"user32.dll", "SetProcessDpiAwarenessContext"};
//     if (set_context) set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
//
// Declared as a function-local static, the lookup runs once per process. Modules are loaded
// from the system folder only, so a DLL of the same name next to the executable is never used.
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

namespace quivo::win {

// The system DLL, loaded from the system folder if it is not already loaded; null if absent.
// The module stays loaded for the life of the process.
HMODULE system_module(const wchar_t* module_name);

// An export of `module` by name or by ordinal, or null.
FARPROC module_export(HMODULE module, const char* name);
FARPROC module_export(HMODULE module, std::uint16_t ordinal);

template <class FunctionPointer>
class SystemFunction {
  public:
    SystemFunction(const wchar_t* module_name, const char* export_name)
        : function_(typed(module_export(system_module(module_name), export_name))) {}
    SystemFunction(const wchar_t* module_name, std::uint16_t ordinal)
        : function_(typed(module_export(system_module(module_name), ordinal))) {}
    // An export of a module the caller has loaded itself.
    SystemFunction(HMODULE module, const char* export_name)
        : function_(typed(module_export(module, export_name))) {}

    explicit operator bool() const { return function_ != nullptr; }
    FunctionPointer get() const { return function_; }

    template <class... Args>
    auto operator()(Args&&... args) const {
        return function_(std::forward<Args>(args)...);
    }

  private:
    static FunctionPointer typed(FARPROC address) {
        return reinterpret_cast<FunctionPointer>(reinterpret_cast<void (*)()>(address));
    }
    FunctionPointer function_;
};

}  // namespace quivo::win
