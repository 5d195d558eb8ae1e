// Values fixed at build time (compiled-in configuration, embedded scripts) cannot fail to parse
// in a sound build, so a failure there is a fault of the program, not an error to pass up.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "core/base/program_fault.h"
#include "core/base/result.h"

namespace quivo {

// The value of `result`; throws ProgramFault with `what` and the error's text when it failed.
template <class T>
T must_succeed(Result<T> result, std::string_view what) {
    if (!result) [[unlikely]] {
        throw ProgramFault(std::string(what) + ": " + result.error().text());
    }
    return std::move(result).value();
}

}  // namespace quivo
