#include "win/web_view/web_view_settings.h"

namespace quivo::win {

WebViewSettings web_view_settings(const WindowEntry& entry, std::string start_address,
                                  std::optional<std::wstring> profile_folder,
                                  PageEventSinks sinks) {
    WebViewSettings settings;
    settings.start_address = std::move(start_address);
    settings.page_load_handler = std::move(sinks.page_load);
    if (entry.drag_drop_enabled) {
        settings.drag_drop_handler = std::move(sinks.file_drag);
    }
    settings.focused = entry.focus;
    settings.transparent = entry.transparent;
    settings.background = entry.background_colour;
    settings.zoom_hot_keys = entry.zoom_hotkeys_enabled;
    settings.private_profile = entry.incognito;
    settings.scripts_disabled = entry.javascript_disabled;
    settings.user_agent = entry.user_agent;
    settings.browser_arguments = entry.additional_browser_args;
    settings.proxy = entry.proxy;
    settings.scroll_bar_style = entry.scroll_bar_style == "fluentOverlay"
                                    ? ScrollBarStyle::fluent_overlay
                                    : ScrollBarStyle::standard;
    settings.browser_extensions = entry.browser_extensions_enabled;
    settings.profile_folder = std::move(profile_folder);
    return settings;
}

}  // namespace quivo::win
