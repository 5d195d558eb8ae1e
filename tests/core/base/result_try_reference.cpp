// Compiled, not run: QUIVO_TRY on a named Result must not compile (it would move the value out
// from under its owner). Built once as is, where it must fail, and once with
// QUIVO_TRY_ON_A_TEMPORARY, where it must compile.
#include "core/base/result.h"

namespace quivo {

Result<int> answer() {
    return 42;
}

Result<int> passed_on() {
#ifdef QUIVO_TRY_ON_A_TEMPORARY
    return QUIVO_TRY(answer()) + 1;
#else
    Result<int> kept = answer();
    return QUIVO_TRY(kept) + 1;
#endif
}

}  // namespace quivo
