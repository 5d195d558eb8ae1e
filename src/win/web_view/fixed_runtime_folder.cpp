/*
 * Joins the configured folder to the executable's folder and passes the result on through the
 * process environment.
 */
#include "win/web_view/fixed_runtime_folder.h"

#include <windows.h>

#include <string>
#include <utility>

#include "win/base/executable_folder.h"
#include "win/base/wide_text.h"

namespace quivo::win {

Status point_loader_at_fixed_runtime(const BundleSettings& bundle) {
    if (bundle.webview_runtime != WebViewRuntimeSetting::fixed_folder ||
        !bundle.fixed_runtime_folder) {
        return success();
    }
    auto folder = executable_folder();
    if (!folder) {
        return success();
    }
    // With the executable in C:\App and a setting of runtime, the variable becomes C:\App\runtime;
    // if the setting cannot be converted, the function returns before the variable is touched.
    std::wstring path = std::move(folder).value() + L"\\";
    path += QUIVO_TRY(to_wide(*bundle.fixed_runtime_folder));
    if (!SetEnvironmentVariableW(L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", path.c_str())) {
        // Captured first, because later calls may overwrite the thread's last error code.
        const Error failure = last_win32_error();
        auto shown = to_utf8(path);
        return failure.within("failed to set WEBVIEW2_BROWSER_EXECUTABLE_FOLDER to " +
                              (shown ? shown.value() : std::string("a folder that is no text")));
    }
    return success();
}

}  // namespace quivo::win
