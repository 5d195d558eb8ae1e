// Everything one web view is created with: taken from the window entry of the configuration and
// from fixed values of the shell.
#pragma once

#include <wrl/client.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/config/shell_config.h"
#include "core/window/web_view_events.h"
#include "core/window/window_geometry.h"
#include "win/base/system_error.h"
#include "win/com/event_revoker.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

enum class ScrollBarStyle { standard, fluent_overlay };

// A page load of the web view started (content loading) or finished, at `address`.
using PageLoadHandler = std::function<void(PageLoadStage stage, const std::string& address)>;

using FileDragHandler = std::function<void(const FileDragEvent& event)>;

// Connects a new web view to the shell's schemes and rules before its first navigation; its
// registrations go into the web view's own, which end with it.
using HookupInstaller = std::function<Status(
    ICoreWebView2& web_view, Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
    EventRevokers& registrations)>;

struct WebViewSettings {
    std::string start_address;
    PageLoadHandler page_load_handler;  // none: ContentLoading and NavigationCompleted unheard
    FileDragHandler drag_drop_handler;  // none: the runtime handles dropped items itself

    bool visible = true;
    bool focused = true;
    bool transparent = false;
    std::optional<Rgba> background;
    bool zoom_hot_keys = false;
    bool swipe_navigation = false;
    bool autoplay_without_gesture = true;
    bool private_profile = false;
    bool scripts_disabled = false;
    bool general_autofill = true;
    bool developer_tools = false;
    std::optional<std::string> user_agent;
    std::optional<std::string> browser_arguments;  // none: the shell's default arguments
    std::optional<ProxySetting> proxy;
    ScrollBarStyle scroll_bar_style = ScrollBarStyle::standard;
    bool browser_extensions = false;
    bool default_context_menus = true;
    bool browser_accelerator_keys = true;
    // None: the runtime's default folder.
    std::optional<std::wstring> profile_folder;
    // The shell's schemes and navigation decisions; none: requests go to the network and every
    // navigation and new window is the runtime's own business.
    HookupInstaller install_hookup;
    // Runs before the runtime lets go of a web view (closed, or recreated after its browser
    // exited): what the hookup holds for it is finished while its environment still serves.
    std::function<void()> release_hookup;
};

// Where the web view's page events go: the page bridge passes them on to listening pages.
struct PageEventSinks {
    PageLoadHandler page_load;
    FileDragHandler file_drag;
};

// The settings of the web view of `entry`'s window, starting at `start_address`. Dragged files
// go to `sinks` only when the entry lets the shell handle them. Developer tools stay off
// whatever the entry says: the shipped shell never opens them.
WebViewSettings web_view_settings(const WindowEntry& entry, std::string start_address,
                                  std::optional<std::wstring> profile_folder, PageEventSinks sinks);

}  // namespace quivo::win
