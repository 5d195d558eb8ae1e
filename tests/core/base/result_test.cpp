// Results and errors: QUIVO_TRY and its context form, must_succeed, and errors' context and codes.
#include "core/base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/base/must_succeed.h"
#include "core/base/program_fault.h"

namespace quivo {
namespace {

// The message names the refused character, so a test can tell which of two digits failed.
Result<int> parse_digit(char c) {
    if (c < '0' || c > '9') {
        return Error::message(std::string("not a digit: ") + c);
    }
    return c - '0';
}

// Two digits through QUIVO_TRY: the first failure leaves the function with its error.
Result<int> parse_two_digits(const char* text, int* steps_taken) {
    const int tens = QUIVO_TRY(parse_digit(text[0]));
    // Counted only after a digit was read, so the count shows where the function was left: 0 for
    // "x2", 1 for "4y".
    ++*steps_taken;
    const int ones = QUIVO_TRY(parse_digit(text[1]));
    ++*steps_taken;
    return tens * 10 + ones;
}

TEST(Result, TryPassesTheFirstFailureUpAndStopsThere) {
    struct Case {
        const char* text;
        bool ok;
        // The expected number for rows that succeed, and the count of digits read before the
        // failure for the others.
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
        // The code is above the largest int32_t, hence the unsigned literal and the cast; it is
        // stored as a negative number.
        return Error::with_code(static_cast<std::int32_t>(0x80070057u), "not positive");
    }
    return success();
}

Result<std::unique_ptr<int>> boxed_positive(int value) {
    // Used as a statement, since a Status carries no value to keep. Its error leaves through a
    // Result of another type.
    QUIVO_TRY(check_positive(value));
    return std::make_unique<int>(value);
}

TEST(Result, TryWorksOnStatusAndMoveOnlyValues) {
    Result<std::unique_ptr<int>> boxed = boxed_positive(3);
    ASSERT_TRUE(boxed.ok());
    // The first star reads the Result, the second the pointer inside it.
    EXPECT_EQ(**boxed, 3);
    const Result<std::unique_ptr<int>> refused = boxed_positive(0);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code(), static_cast<std::int32_t>(0x80070057u));
}

Status open_settings(bool fails) {
    if (fails) {
        return Error::with_code(static_cast<std::int32_t>(0x80070005u), "access denied");
    }
    return success();
}

// The context is built only on failure: it may cost an allocation the success path never pays.
Result<int> settings_version(bool fails, int* contexts_built) {
    // The comma expression counts how often the context is evaluated and then yields the text. Its
    // own parentheses keep it a single macro argument.
    QUIVO_TRY_WITHIN(open_settings(fails), (++*contexts_built, "reading the settings"));
    return 7;
}

TEST(Result, TryWithinPutsTheContextInFrontOnlyOnFailure) {
    int contexts = 0;
    const Result<int> read = settings_version(false, &contexts);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, 7);
    // Still zero after a success, which shows that the context argument was not evaluated.
    EXPECT_EQ(contexts, 0);
    const Result<int> refused = settings_version(true, &contexts);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().text(), "reading the settings: access denied");
    // Putting context in front changes the text but leaves the code alone.
    EXPECT_EQ(refused.error().code(), static_cast<std::int32_t>(0x80070005u));
    EXPECT_EQ(contexts, 1);
}

TEST(Result, MustSucceedGivesTheValueOrAProgramFault) {
    EXPECT_EQ(must_succeed(parse_digit('5'), "the digit"), 5);
    try {
        must_succeed(parse_digit('q'), "the compiled-in digit");
        // Reached only when must_succeed returns; without this line a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no fault raised";
    } catch (const ProgramFault& fault) {
        EXPECT_STREQ(fault.what(), "the compiled-in digit: not a digit: q");
    }
}

// `within` puts its context before the message, separated by a colon. `describe` adds the code in
// hexadecimal when there is one and otherwise gives the plain text.
TEST(Error, ContextAndDescriptionKeepTheCode) {
    const Error plain = Error::message("no window entry");
    EXPECT_FALSE(plain.has_code());
    EXPECT_EQ(plain.describe(), "no window entry");
    const Error coded = Error::with_code(static_cast<std::int32_t>(0x80070002u), "file not found")
                            .within("runtime error");
    EXPECT_EQ(coded.text(), "runtime error: file not found");
    EXPECT_EQ(coded.describe(), "runtime error: file not found (0x80070002)");
}

}  // namespace
}  // namespace quivo
