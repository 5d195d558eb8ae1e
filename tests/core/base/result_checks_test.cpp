// Debug builds stop on a misread Result: its own executable, built without NDEBUG, with a type
// of its own so that no unchecked copy of the accessors from another object is linked instead.
#include <gtest/gtest.h>

#include <string>

#include "core/base/result.h"

#ifdef NDEBUG
#error "this test needs the debug checks"
#endif

namespace quivo {
namespace {

struct Reading {
    int celsius = 0;
};

Result<Reading> reading(bool fails) {
    if (fails) {
        return Error::message("the sensor is gone");
    }
    return Reading{21};
}

TEST(ResultChecksDeathTest, ValueOfAnErrorAborts) {
    EXPECT_DEATH((void)reading(true).value(), "Result::value\\(\\) called on an error");
    const Result<Reading> failed = reading(true);
    EXPECT_DEATH((void)failed.value().celsius, "Result::value\\(\\) called on an error");
    EXPECT_DEATH((void)failed->celsius, "Result::value\\(\\) called on an error");
}

TEST(ResultChecksDeathTest, ErrorOfAValueAborts) {
    EXPECT_DEATH((void)reading(false).error(), "Result::error\\(\\) called on a value");
    const Result<Reading> read = reading(false);
    EXPECT_DEATH((void)read.error().text(), "Result::error\\(\\) called on a value");
}

TEST(ResultChecksDeathTest, RightfulReadsPass) {
    EXPECT_EQ(reading(false).value().celsius, 21);
    EXPECT_EQ(reading(true).error().text(), "the sensor is gone");
}

}  // namespace
}  // namespace quivo
