// The page's colour scheme follows the system's app theme.
#include "web_view_scenarios.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/local_origin.h"
#include "driver_support.h"

#include "web_view_scenario_support.h"

namespace quivo::driver {

// Needs a prefix of its own: it changes the current user's app theme.
int theme_change(const std::wstring& exe, const std::wstring& runtime) {
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    // Yields true only when the registry write succeeds, so each use can be wrapped in a check. It
    // writes the same value that expected_colour_scheme reads: 1 is light, 0 is dark.
    const auto set_light = [&](DWORD light) {
        return RegSetKeyValueW(HKEY_CURRENT_USER, key, L"AppsUseLightTheme", REG_DWORD, &light,
                               sizeof light) == ERROR_SUCCESS;
    };
    // Set before the shell starts, so the first scheme is known whatever the prefix held.
    check(set_light(1), "the app theme is light");
    RuntimeLog log;
    std::optional<Child> child;
    const HWND window = start_shell(child, exe, runtime, log);
    if (window == nullptr) {
        return 1;
    }
    check(log.find("ICoreWebView2Profile.put_PreferredColorScheme(1)") >= 0,
          "a light system gives the page a light scheme");
    // Taken before the change, so the wait looks only at lines logged from here on. Without a
    // fresh mark, the start-up line ending in (1) would satisfy the last wait at once.
    int mark = log.size();
    check(set_light(0), "the app theme becomes dark");
    // The registry write notifies no window, so the test sends the message itself; SendMessageW
    // returns once the window procedure has handled it.
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    check(log.wait_for("ICoreWebView2Profile.put_PreferredColorScheme(2)", mark, 5000),
          "the page's scheme becomes dark with the system");
    mark = log.size();
    check(set_light(1), "the app theme becomes light again");
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    check(log.wait_for("ICoreWebView2Profile.put_PreferredColorScheme(1)", mark, 5000),
          "and light again");
    close_and_expect_clean_exit(*child, window);
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
