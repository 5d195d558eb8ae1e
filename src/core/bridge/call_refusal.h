// Why the page bridge refused a call. The page gets only "Command x not allowed by ACL" or
// "Command x not found"; the cause is for whoever debugs the page: one short line, built only
// when a call is refused, on the shell's debug output or the preview server's output. Nothing
// records it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/bridge/page_origin_check.h"

namespace quivo {

enum class RefusalCause : std::uint8_t {
    // "not found"
    no_such_operation,  // no bridge group offers an operation of this name
    group_not_set_up,   // granted, but the shell sets up no group to answer it
    // "not allowed by ACL"
    not_granted,   // the permission table does not grant the operation to pages
    other_window,  // granted to pages of other windows only
    origin,        // granted to local pages only: `origin` says why the caller is not one
};

struct CallRefusal {
    RefusalCause cause = RefusalCause::no_such_operation;
    CallOrigin origin = CallOrigin::local;
};

// Takes a refused call's cause line; set where there is somewhere to show it.
using RefusalReport = void (*)(std::string_view line);

// `quivo: refused "window:minimize" from http://x.example (window main): origin is not the local
// one (own document remote)`. `name` and `from` (the caller's address as the page sent it) are
// cut to a short excerpt and their control characters shown as '?', so the line stays one short
// line whatever the page sent.
std::string refusal_line(const CallRefusal& refusal, std::string_view name, std::string_view from,
                         std::string_view window_label);

}  // namespace quivo
