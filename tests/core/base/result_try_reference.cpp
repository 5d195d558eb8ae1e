// Compiled, not run: QUIVO_TRY on a named Result must not compile (it would move the value out
// from under its owner). Built once as is, where it must fail, and once with
// QUIVO_TRY_ON_A_TEMPORARY, where it must compile, nested and with context too.
#include "core/base/result.h"

namespace quivo {

Result<int> answer() {
    return 42;
}

Result<int> plus_one(int value) {
    return value + 1;
}

Result<int> passed_on() {
#ifdef QUIVO_TRY_ON_A_TEMPORARY
    // Nested, as a call's argument: the check must not put the inner one in a template argument.
    return QUIVO_TRY(plus_one(QUIVO_TRY(answer()))) + QUIVO_TRY_WITHIN(answer(), "again");
#else
    Result<int> kept = answer();
    return QUIVO_TRY(kept) + 1;
#endif
}

}  // namespace quivo
