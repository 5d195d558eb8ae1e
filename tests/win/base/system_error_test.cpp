// System errors under Wine: codes with the system's texts, the last error, context, and
// optional system functions looked up once.
#include "win/base/system_error.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "win/base/registered_message.h"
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
    EXPECT_EQ(hresult_error(E_ACCESSDENIED).text(), win32_error(ERROR_ACCESS_DENIED).text());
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

// A function the shell cannot do without passes the system's own error up: the text the system
// has for a missing export or a missing module, also when asked again after the lookup.
TEST(SystemFunction, RequiredFunctionGivesTheSystemsErrorForWhatIsMissing) {
    const SystemFunction<int(WINAPI*)(int)> metrics{L"user32.dll", "GetSystemMetrics"};
    EXPECT_TRUE(metrics.required());
    struct Case {
        const wchar_t* module;
        const char* name;
        DWORD error;
    };
    for (const Case& missing : {Case{L"user32.dll", "NoSuchFunctionAnywhere", ERROR_PROC_NOT_FOUND},
                                Case{L"no-such-module.dll", "Anything", ERROR_MOD_NOT_FOUND}}) {
        const SystemFunction<void(WINAPI*)()> function{missing.module, missing.name};
        for (int ask = 0; ask < 2; ++ask) {
            const Status status = function.required();
            ASSERT_FALSE(status) << missing.name;
            EXPECT_EQ(status.error().code(), HRESULT_FROM_WIN32(missing.error)) << missing.name;
            EXPECT_EQ(status.error().text(), system_message_text(HRESULT_FROM_WIN32(missing.error)))
                << missing.name;
        }
    }
}

// Lookups and registrations are made at the first use of a static, from whichever thread asks;
// threads that ask at once all get the one answer.
TEST(SystemFunction, StaticLookupIsSharedByThreadsAskingAtOnce) {
    static constinit const SystemFunction<int(WINAPI*)(int)> metrics{L"user32.dll",
                                                                     "GetSystemMetrics"};
    static constinit const RegisteredMessage message{L"quivo-test-registered-message"};
    const auto expected_function = reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetSystemMetrics"));
    const UINT expected_message = RegisterWindowMessageW(L"quivo-test-registered-message");
    ASSERT_NE(expected_message, 0u);

    std::vector<std::thread> threads;
    std::vector<void*> functions(8);
    std::vector<UINT> messages(8);
    for (std::size_t index = 0; index < functions.size(); ++index) {
        threads.emplace_back([&, index] {
            functions[index] = reinterpret_cast<void*>(metrics.get());
            messages[index] = message.id();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t index = 0; index < functions.size(); ++index) {
        EXPECT_EQ(functions[index], expected_function);
        EXPECT_EQ(messages[index], expected_message);
    }
    EXPECT_EQ(message.id(), expected_message);
}

}  // namespace
}  // namespace quivo::win
