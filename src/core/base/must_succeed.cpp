#include "core/base/must_succeed.h"

#include <string>

#include "core/base/program_fault.h"

namespace quivo {

void fail_at_build_time(std::string_view what, const Error& error) {
    std::string message(what);
    message.append(": ").append(error.text());
    throw ProgramFault(std::move(message));
}

}  // namespace quivo
