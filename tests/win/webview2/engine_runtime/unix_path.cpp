/*
 * Asks Wine's kernel32 for a path's Unix form. The export is looked up by name, so the program
 * also loads on Windows, where the lookup yields null and the caller gets nullopt.
 */
#include "unix_path.h"

#include <windows.h>

namespace quivo::engine_runtime {

std::optional<std::string> unix_path(const std::wstring& windows_path) {
    using Convert = char*(__cdecl*)(LPCWSTR);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto convert = kernel ? reinterpret_cast<Convert>(reinterpret_cast<void*>(
                                GetProcAddress(kernel, "wine_get_unix_file_name")))
                          : nullptr;
    if (convert == nullptr) {
        return std::nullopt;
    }
    char* converted = convert(windows_path.c_str());
    if (converted == nullptr) {
        return std::nullopt;
    }
    // Copied first, because the buffer is freed next.
    std::string path(converted);
    HeapFree(GetProcessHeap(), 0, converted);  // Wine allocates it on the process heap
    return path;
}

}  // namespace quivo::engine_runtime
