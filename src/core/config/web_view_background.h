// The colour the web view shows before and behind its page, chosen from the window's settings and
// the system's version.
#pragma once

#include <optional>

#include "core/config/shell_config.h"
#include "core/config/system_version.h"

namespace quivo {

// The runtime takes only fully transparent or opaque colours: any alpha other than 0 becomes 255.
Rgba opaque_or_clear(Rgba colour);

// The background to hand to the runtime, or none to keep the runtime's own (white). The runtime
// takes only fully transparent or opaque colours, and Windows 7 has no transparent child windows,
// so there a transparent window keeps the runtime's background and a colour is made opaque.
std::optional<Rgba> web_view_background(bool transparent, const std::optional<Rgba>& colour,
                                        const SystemVersion& version);

}  // namespace quivo
