// What a host answers by default for whatever only the Windows shell can tell: the shell's own
// hosts answer every query, while the preview server's and the tests' hosts answer only what they
// can and leave the rest to the interfaces' default bodies, which give this error.
#pragma once

#include <string_view>

#include "core/base/result.h"

namespace quivo {

// "the <group> group needs the Windows shell; the preview server does not carry it": the
// preview is where pages meet it.
Error needs_windows_shell(std::string_view group);

}  // namespace quivo
