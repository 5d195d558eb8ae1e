/*
 * Checks how errors travel through Result and Status. Small helpers fail on purpose, and their
 * callers use QUIVO_TRY either to take the value or to return the error at once. The last test
 * covers how an Error's text, context and code are put together.
 */
#include "core/base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quivo {
namespace {

Result<int> parse_digit(char c) {
    if (c < '0' || c > '9') {
        return Error::message(std::string("not a digit: ") + c);
    }
    return c - '0';
}

// Two digits through QUIVO_TRY: the first failure leaves the function with its error.
Result<int> parse_two_digits(const char* text, int* steps_taken) {
    const int tens = QUIVO_TRY(parse_digit(text[0]));
    // Reached only if the line above did not return, so the count shows where the function
    // stopped.
    ++*steps_taken;
    const int ones = QUIVO_TRY(parse_digit(text[1]));
    ++*steps_taken;
    return tens * 10 + ones;
}

TEST(Result, TryPassesTheFirstFailureUpAndStopsThere) {
    struct Case {
        const char* text;
        bool ok;
        // The value on success, or the steps completed on failure: `x2` stops at 0, while `4y`
        // passes its first digit and stops at 1.
        int value_or_steps;
        const char* error;
    };
    const Case cases[] = {
        {"42", true, 42, ""},
        {"x2", false, 0, "not a digit: x"},
        {"4y", false, 1, "not a digit: y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int steps = 0;
        const Result<int> result = parse_two_digits(c.text, &steps);
        ASSERT_EQ(result.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*result, c.value_or_steps);
        } else {
            EXPECT_EQ(result.error().text(), c.error);
            EXPECT_EQ(steps, c.value_or_steps);
        }
    }
}

Status check_positive(int value) {
    if (value <= 0) {
        // The constant has its top bit set and exceeds the int32 range, so the cast turns it into
        // a negative number with the same bits.
        return Error::with_code(static_cast<std::int32_t>(0x80070057u), "not positive");
    }
    return success();
}

Result<std::unique_ptr<int>> boxed_positive(int value) {
    // A Status carries no value, so the macro stands as a statement and matters only for its early
    // return.
    QUIVO_TRY(check_positive(value));
    return std::make_unique<int>(value);
}

TEST(Result, TryWorksOnStatusAndMoveOnlyValues) {
    Result<std::unique_ptr<int>> boxed = boxed_positive(3);
    ASSERT_TRUE(boxed.ok());
    // The first star opens the Result and the second follows the unique_ptr.
    EXPECT_EQ(**boxed, 3);
    // Zero is the largest value refused, and the code must survive the change from Status to a
    // Result of another type.
    const Result<std::unique_ptr<int>> refused = boxed_positive(0);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code(), static_cast<std::int32_t>(0x80070057u));
}

TEST(Error, ContextAndDescriptionKeepTheCode) {
    const Error plain = Error::message("no window entry");
    EXPECT_FALSE(plain.has_code());
    EXPECT_EQ(plain.describe(), "no window entry");
    // within puts the context and a colon before the text and leaves the code alone; only describe
    // adds the code, in hexadecimal.
    const Error coded = Error::with_code(static_cast<std::int32_t>(0x80070002u), "file not found")
                            .within("runtime error");
    EXPECT_EQ(coded.text(), "runtime error: file not found");
    EXPECT_EQ(coded.describe(), "runtime error: file not found (0x80070002)");
}

}  // namespace
}  // namespace quivo
