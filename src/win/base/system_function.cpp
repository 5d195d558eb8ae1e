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
