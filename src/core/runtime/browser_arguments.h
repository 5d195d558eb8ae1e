// The extra command-line arguments the web view's browser process is started with.
#pragma once

#include <optional>
#include <string>

#include "core/config/shell_config.h"

namespace quivo {

// Features of the browser that a desktop window has no use for: its own out-of-process menus
// and PDF chrome, and reputation checks of every download.
inline constexpr const char* kDisabledBrowserFeatures =
    "--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection";

// Configured arguments are used exactly as they are. Without them: the disabled features, the
// autoplay policy when media may play without a gesture, and the proxy server when one is set.
std::string compose_browser_arguments(const std::optional<std::string>& configured,
                                      bool autoplay_without_gesture,
                                      const std::optional<ProxySetting>& proxy);

}  // namespace quivo
