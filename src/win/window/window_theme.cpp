/*
 * Settles on a light or dark theme and makes a window's caption show it. The registry and the
 * uxtheme export are consulted only when neither the window nor the application states a
 * preference. Setting the caption attribute and forcing a redraw are separate steps, so
 * repaint_caption belongs after apply_caption_theme.
 */
#include "win/window/window_theme.h"

#include <dwmapi.h>

namespace quivo::win {

ColourTheme system_app_theme(const DarkModeExports& exports) {
    DWORD apps_use_light = 1;
    DWORD size = sizeof apps_use_light;
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &apps_use_light, &size);
    // A value that is missing or not a DWORD fails the call, which leads on to the export.
    if (status == ERROR_SUCCESS) {
        return apps_use_light == 0 ? ColourTheme::dark : ColourTheme::light;
    }
    if (exports.should_apps_use_dark != nullptr && exports.should_apps_use_dark()) {
        return ColourTheme::dark;
    }
    return ColourTheme::light;
}

bool high_contrast_on() {
    HIGHCONTRASTA contrast{};
    // The system call needs the structure's size filled in beforehand.
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

ColourTheme resolve_window_theme(bool dark_mode_supported, std::optional<ColourTheme> window_theme,
                                 std::optional<ColourTheme> application_theme,
                                 const DarkModeExports& exports, bool high_contrast) {
    if (!dark_mode_supported) {
        return ColourTheme::light;
    }
    ColourTheme theme = window_theme        ? *window_theme
                        : application_theme ? *application_theme
                                            : system_app_theme(exports);
    // Checked after the choice, so even an explicit dark preference gives way.
    if (theme == ColourTheme::dark && high_contrast) {
        theme = ColourTheme::light;
    }
    return theme;
}

void apply_caption_theme(HWND window, ColourTheme theme, const SystemVersion& version) {
    const BOOL dark = theme == ColourTheme::dark ? TRUE : FALSE;
    DwmSetWindowAttribute(window, dark_caption_attribute(version), &dark, sizeof dark);
}

void repaint_caption(HWND window) {
    const bool active = GetActiveWindow() == window;
    // The opposite state goes first so that the second call is a real change; the caption ends as
    // it began.
    DefWindowProcW(window, WM_NCACTIVATE, active ? FALSE : TRUE, 0);
    DefWindowProcW(window, WM_NCACTIVATE, active ? TRUE : FALSE, 0);
}

}  // namespace quivo::win
