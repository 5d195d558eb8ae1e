// The schemes the shell answers inside the web view: its content scheme, served by the content
// handler, and the page bridge's call scheme. No other scheme is registered.
#pragma once

#include "core/config/shell_config.h"
#include "core/content/content_handler.h"
#include "core/hookup/host_router.h"

namespace quivo {

// What the content handler takes from the configuration for the window `entry`.
ContentSettings shell_content_settings(const ShellConfig& config, const WindowEntry& entry);

// The content scheme answered by `content` (the router owns it) and the call scheme answered by
// the page bridge's `bridge_calls`, whose head `bridge_heads` answers first, or lets through with
// the step that answers the body.
HostRouter shell_host_router(ContentHandler content, bool secure_form, SchemeHandler bridge_calls,
                             SchemeHeadHandler bridge_heads = {});

}  // namespace quivo
