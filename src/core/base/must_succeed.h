// Values fixed at build time (compiled-in configuration, embedded scripts) cannot fail to parse
// in a sound build, so a failure there is a fault of the program, not an error to pass up.
#pragma once

#include <string_view>
#include <utility>

#include "core/base/result.h"

namespace quivo {

// Throws ProgramFault with "`what`: " and the error's text. Out of line, so that every use of
// must_succeed costs only the test.
[[noreturn]] void fail_at_build_time(std::string_view what, const Error& error);

// The value of `result`; throws ProgramFault with `what` and the error's text when it failed.
template <class T>
T must_succeed(Result<T>&& result, std::string_view what) {
    if (!result) [[unlikely]] {
        fail_at_build_time(what, result.error());
    }
    return std::move(result).value();
}

}  // namespace quivo
