// The schemes the shell answers inside the web view: its content scheme, served by the content
// handler, and the page bridge's call scheme. No other scheme is registered.
#pragma once

#include "core/content/content_handler.h"
#include "core/hookup/scheme_router.h"
#include "core/config/shell_config.h"

namespace quivo {

// What the content handler takes from the configuration for the window `entry`.
ContentSettings shell_content_settings(const ShellConfig& config, const WindowEntry& entry);

// The router owns `content`.
SchemeRouter shell_scheme_router(ContentHandler content, bool secure_form);

}  // namespace quivo
