// The COM apartment ends with its owner, and only what it began is undone: a thread already in
// an apartment of the other kind is reported and left as it was.
#include "win/com/com_apartment.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

namespace quivo::win {
namespace {

// What COM says of the calling thread: whether a multi-threaded apartment can be entered
// (S_OK, and left again), is there already (S_FALSE) or is barred by a single-threaded one.
HRESULT try_multithreaded() {
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(entered)) {
        CoUninitialize();
    }
    return entered;
}

TEST(ComApartment, HoldsTheThreadsApartmentUntilItGoes) {
    for (const auto kind : {ComApartment::Kind::com, ComApartment::Kind::ole}) {
        std::thread([kind] {
            {
                const ComApartment apartment(kind);
                EXPECT_TRUE(apartment.status().ok());
                EXPECT_EQ(try_multithreaded(), RPC_E_CHANGED_MODE);
                {
                    // A second owner counts; the first still holds the apartment after it.
                    const ComApartment again(kind);
                    EXPECT_TRUE(again.status().ok());
                }
                EXPECT_EQ(try_multithreaded(), RPC_E_CHANGED_MODE);
            }
            EXPECT_EQ(try_multithreaded(), S_OK) << "the apartment ended with its owner";
        }).join();
    }
}

TEST(ComApartment, ReportsAThreadOfTheOtherKindAndLeavesItAlone) {
    std::thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            const ComApartment apartment(ComApartment::Kind::com);
            const Status status = apartment.status();
            ASSERT_FALSE(status.ok());
            EXPECT_EQ(status.error().code(), RPC_E_CHANGED_MODE);
        }
        EXPECT_EQ(try_multithreaded(), S_FALSE) << "the thread's own apartment is still there";
        CoUninitialize();
        const ComApartment never_begun;
        EXPECT_FALSE(never_begun.status().ok());
    }).join();
}

}  // namespace
}  // namespace quivo::win
