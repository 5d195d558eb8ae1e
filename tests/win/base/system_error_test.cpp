#include "win/base/system_error.h"

#include <gtest/gtest.h>

#include "win/base/system_function.h"

namespace quivo::win {
namespace {

TEST(Error, CarriesTheCodeAndTheSystemsText) {
    const Error missing = win32_error(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(missing.code(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(missing.text(), system_message_text(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)));
    EXPECT_FALSE(missing.text().empty());
    EXPECT_NE(missing.text().back(), '\n');
    EXPECT_NE(missing.describe().find("(0x80070002)"), std::string::npos) << missing.describe();

    // The same text whichever way the code arrives.
    EXPECT_EQ(hresult_error(E_ACCESSDENIED).text(),
              win32_error(ERROR_ACCESS_DENIED).text());
}

TEST(Error, ReadsTheLastErrorAndNeverReportsSuccessAsAFailureCode) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_EQ(last_win32_error().code(), HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(last_win32_error().code(), E_FAIL);
}

TEST(Error, PutsContextInFrontAndKeepsMessagesOfItsOwn) {
    const Error failed = win32_error(ERROR_NOT_ENOUGH_MEMORY).within("outer");
    EXPECT_EQ(failed.text(),
              "outer: " + system_message_text(HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY)));
    EXPECT_EQ(failed.code(), HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_MEMORY));

    const Error own = Error::message("failed to create window");
    EXPECT_EQ(own.code(), S_OK);
    EXPECT_EQ(own.describe(), "failed to create window");
}

TEST(Error, UnknownCodesStillGetAText) {
    EXPECT_EQ(system_message_text(static_cast<HRESULT>(0xA0C01234)), "system error 0xA0C01234");
}

TEST(Error, ResultHoldsAValueOrAnError) {
    Result<int> value = 7;
    ASSERT_TRUE(value);
    EXPECT_EQ(value.value(), 7);
    Result<int> error = Error::message("no");
    ASSERT_FALSE(error);
    EXPECT_EQ(error.error().text(), "no");
    EXPECT_TRUE(check_hresult(S_FALSE));
    EXPECT_EQ(check_hresult(E_OUTOFMEMORY).error().code(), E_OUTOFMEMORY);
}

TEST(SystemFunction, FindsPresentFunctionsAndReportsMissingOnes) {
    const SystemFunction<int(WINAPI*)(int)> metrics{L"user32.dll", "GetSystemMetrics"};
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics(SM_CXSCREEN), GetSystemMetrics(SM_CXSCREEN));

    EXPECT_FALSE((SystemFunction<void(WINAPI*)()>{L"user32.dll", "NoSuchFunctionAnywhere"}));
    EXPECT_FALSE((SystemFunction<void(WINAPI*)()>{L"no-such-module.dll", "Anything"}));
    EXPECT_FALSE((SystemFunction<void(WINAPI*)()>{L"no-such-module.dll", std::uint16_t{1}}));
    EXPECT_EQ(system_module(L"no-such-module.dll"), nullptr);
}

}  // namespace
}  // namespace quivo::win
