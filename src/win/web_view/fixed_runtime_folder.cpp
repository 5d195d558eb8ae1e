#include "win/web_view/fixed_runtime_folder.h"

#include <windows.h>

#include <string>

#include "win/base/wide_text.h"

namespace quivo::win {

Status point_loader_at_fixed_runtime(const BundleSettings& bundle) {
    if (bundle.webview_runtime != WebViewRuntimeSetting::fixed_folder ||
        !bundle.fixed_runtime_folder) {
        return success();
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return success();
        }
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const auto separator = path.find_last_of(L"\\/");
    if (separator == std::wstring::npos) {
        return success();
    }
    path.resize(separator + 1);
    path += QUIVO_TRY(to_wide(*bundle.fixed_runtime_folder));
    if (!SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", path.c_str())) {
        const Error failure = last_win32_error();
        auto shown = to_utf8(path);
        return failure.within("failed to set WEBVIEW2_BROWSER_EXECUTABLE_FOLDER to " +
                              (shown ? shown.value() : std::string("a folder that is no text")));
    }
    return success();
}

}  // namespace quivo::win
