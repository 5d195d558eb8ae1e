// The compiled-in configuration of the shell: identity, the one window, where its page comes
// from and what pages may call. Built once at start into ShellContext and only read afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/base/url.h"
#include "core/config/permission_table.h"
#include "core/config/semantic_version.h"

namespace quivo {

class EmbeddedFileTable;

// Colour with 8 bits per channel.
struct Rgba {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 0;
};

enum class ColourTheme { light, dark };

struct ProxySetting {
    enum class Kind { http, socks5 };
    Kind kind = Kind::http;
    std::string host;
    std::uint16_t port = 0;
};

// One window of the configuration. Sizes and positions are logical pixels. Every setting is
// listed, also those that only other systems honour, so that the record reads as the product
// declares it; the defaults are the shell's own.
struct WindowEntry {
    std::string label = "main";
    bool create = true;
    std::string start_page = "index.html";  // relative to the local origin
    std::optional<std::string> title;       // absent: kDefaultWindowTitle

    std::optional<double> width;   // absent: 800
    std::optional<double> height;  // absent: 600
    std::optional<double> min_width;
    std::optional<double> min_height;
    std::optional<double> max_width;
    std::optional<double> max_height;
    std::optional<double> x;
    std::optional<double> y;
    bool centered = false;
    bool prevent_overflow = false;  // keep inside the monitor's work area

    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool focus = true;
    bool focusable = true;
    bool visible = true;
    bool decorations = true;
    bool shadow = true;
    bool transparent = false;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool skip_taskbar = false;

    std::optional<ColourTheme> theme;  // absent: follow the system
    std::optional<Rgba> background_colour;
    std::optional<std::string> window_class_name;
    std::optional<std::string> parent;
    bool background_effects = false;

    // Web view settings carried by the window entry.
    std::optional<std::string> user_agent;
    std::optional<std::string> additional_browser_args;  // absent: the shell's default arguments
    bool incognito = false;                              // private, in-memory profile
    std::optional<std::string> data_directory;           // absent: derived from the identifier
    std::optional<ProxySetting> proxy;
    bool drag_drop_enabled = true;
    bool zoom_hotkeys_enabled = false;
    bool use_https_scheme = false;
    std::optional<bool> devtools;
    bool javascript_disabled = false;
    bool browser_extensions_enabled = false;
    std::optional<std::string> background_throttling;

    // Settings that only other operating systems honour; kept at their defaults.
    std::optional<std::string> title_bar_style;
    std::optional<std::string> traffic_light_position;
    bool hidden_title = false;
    bool accept_first_mouse = false;
    std::optional<std::string> tabbing_identifier;
    bool allow_link_preview = true;
    bool disable_input_accessory_view = false;
    std::optional<std::string> data_store_identifier;
    std::optional<std::string> scroll_bar_style;
};

inline constexpr double kDefaultWindowWidth = 800;
inline constexpr double kDefaultWindowHeight = 600;
inline constexpr const char* kDefaultWindowTitle = "Quivo desktop shell";

struct SecuritySettings {
    std::optional<std::string> content_security_policy;                       // none
    std::optional<std::string> dev_content_security_policy;                   // none
    std::vector<std::pair<std::string, std::string>> extra_response_headers;  // none
    bool freeze_prototype = false;
    bool isolation_frame = false;
    bool local_file_protocol = false;
    std::vector<std::string> global_scripts;  // none injected
};

enum class WebViewRuntimeSetting { installed, fixed_folder };

struct BundleSettings {
    std::vector<std::string> icons;
    WebViewRuntimeSetting webview_runtime = WebViewRuntimeSetting::installed;
    std::optional<std::string> fixed_runtime_folder;  // relative to the executable
};

struct ShellConfig {
    std::string product_name;
    std::string version;
    std::string identifier;
    std::vector<WindowEntry> windows;
    SecuritySettings security;
    std::string content_folder;
    Url dev_address;
    BundleSettings bundle;
    // Per-group settings of the page bridge: none configured.
    std::vector<std::pair<std::string, std::string>> group_settings;
};

struct PackageRecord {
    std::string name;
    SemanticVersion version;
    const char* authors;
    const char* description;
    const char* package_name;
};

// 16 x 16 straight RGBA, rows top to bottom.
struct WindowIcon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

struct ShellContext {
    ShellConfig config;
    PackageRecord package;
    WindowIcon default_window_icon;
    PermissionTable permissions;
    const EmbeddedFileTable* files = nullptr;
};

// Builds the context from the compiled-in constants. Throws only if a constant is malformed,
// which a correct build never is.
ShellContext build_shell_context(const EmbeddedFileTable& files);

}  // namespace quivo
