// An exception that escapes every handler ends the process as a fatal error: one line on
// standard error and exit code 101 (this executable links quivo.exe's terminate handler).
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

void throw_runtime_error() {
    throw std::runtime_error("the configured window vanished");
}

void throw_number() {
    throw 42;
}

// An exception leaving a noexcept function goes to std::terminate, past every catch, as it would
// from a window procedure or a COM callback.
void call_without_exceptions(void (*thrower)()) noexcept {
    thrower();
}

TEST(UncaughtExceptionDeathTest, ReportsTheExceptionAndEndsWithTheFatalExitCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(call_without_exceptions(&throw_runtime_error), testing::ExitedWithCode(101),
                "quivo: terminate called after an uncaught exception: the configured window "
                "vanished");
    EXPECT_EXIT(call_without_exceptions(&throw_number), testing::ExitedWithCode(101),
                "quivo: terminate called after an uncaught exception\r?\n");
}

}  // namespace
