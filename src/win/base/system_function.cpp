#include "win/base/system_function.h"

namespace quivo::win {

HMODULE system_module(const wchar_t* module_name) {
    if (HMODULE loaded = GetModuleHandleW(module_name)) {
        return loaded;
    }
    return LoadLibraryExW(module_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

FARPROC module_export(HMODULE module, const char* name) {
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

FARPROC module_export(HMODULE module, std::uint16_t ordinal) {
    return module != nullptr ? GetProcAddress(module, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

}  // namespace quivo::win

namespace quivo::win {

FARPROC SystemExport::address() const {
    if (looked_up_.load(std::memory_order_acquire)) {
        return address_.load(std::memory_order_relaxed);
    }
    const HMODULE module = system_module(module_name_);
    const FARPROC found = export_name_ != nullptr ? module_export(module, export_name_)
                                                  : module_export(module, ordinal_);
    if (found == nullptr) {
        error_.store(GetLastError(), std::memory_order_relaxed);
    }
    address_.store(found, std::memory_order_relaxed);
    looked_up_.store(true, std::memory_order_release);
    return found;
}

Error SystemExport::missing_error() const {
    (void)address();
    const DWORD error = error_.load(std::memory_order_relaxed);
    return win32_error(error != ERROR_SUCCESS ? error : ERROR_PROC_NOT_FOUND);
}

}  // namespace quivo::win
