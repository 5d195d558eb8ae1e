// The failures the standard library's templates report are still exceptions in quivo.exe, whose
// own definitions of the library's reporting helpers this executable links: handlers of
// std::exception and std::bad_alloc catch them, with the library's message.
#include <gtest/gtest.h>

#include <cstddef>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// What a handler of std::exception sees, or "" if nothing was thrown.
template <class Operation>
std::string caught_text(Operation operation) {
    try {
        operation();
    } catch (const std::exception& failure) {
        return failure.what();
    }
    return "";
}

TEST(StandardLibraryFailures, ReachHandlersOfStandardExceptionsWithTheLibrarysMessage) {
    std::vector<int> numbers(3);
    EXPECT_EQ(caught_text([&] { (void)numbers.at(1); }), "");
    // The format is reported without its arguments.
    EXPECT_NE(caught_text([&] { (void)numbers.at(3); }).find("vector::_M_range_check"),
              std::string::npos);
    std::string text;
    EXPECT_NE(caught_text([&] { text.reserve(text.max_size() + 1); }).find("basic_string"),
              std::string::npos);
    EXPECT_NE(caught_text([&] { numbers.reserve(numbers.max_size() + 1); }).find("vector::reserve"),
              std::string::npos);
}

TEST(StandardLibraryFailures, AreNotTheLibrarysOwnTypesWhoseMessagesNeedItsOldString) {
    std::vector<int> numbers;
    try {
        (void)numbers.at(0);
        FAIL() << "nothing thrown";
    } catch (const std::out_of_range&) {
        FAIL() << "the library's own helper was linked";
    } catch (const std::exception&) {
    }
}

TEST(StandardLibraryFailures, AFailedAllocationIsStillBadAlloc) {
    bool caught = false;
    try {
        std::__throw_bad_alloc();
    } catch (const std::bad_alloc&) {
        caught = true;
    }
    EXPECT_TRUE(caught);
}

}  // namespace
