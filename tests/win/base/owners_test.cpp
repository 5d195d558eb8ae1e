// The owners of win/base: window subclasses and file handles end with their owner, and only
// what they began is undone.
#include <windows.h>

#include <gtest/gtest.h>
#include <knownfolders.h>

#include <string>
#include <thread>
#include <vector>

#include "win/base/executable_folder.h"
#include "win/base/known_folder.h"
#include "win/base/unique_handle.h"
#include "win/base/window_subclass.h"

namespace quivo::win {
namespace {

constexpr UINT kProbe = WM_APP + 7;

// A plain window of a class of its own that answers kProbe with 1.
HWND create_plain_window() {
    static const ATOM registered = [] {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.lpfnWndProc = [](HWND window, UINT message, WPARAM wparam,
                                      LPARAM lparam) -> LRESULT {
            return message == kProbe ? 1 : DefWindowProcW(window, message, wparam, lparam);
        };
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"QuivoOwnersTestWindow";
        return RegisterClassExW(&window_class);
    }();
    EXPECT_NE(registered, 0);
    return CreateWindowExW(0, L"QuivoOwnersTestWindow", L"", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

// Answers kProbe with its id's number and records that it ran.
LRESULT CALLBACK numbering_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                     UINT_PTR id, DWORD_PTR data) {
    if (message == kProbe) {
        reinterpret_cast<std::vector<UINT_PTR>*>(data)->push_back(id);
        return static_cast<LRESULT>(id);
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

// A file's empty value is INVALID_HANDLE_VALUE, not null: a failed open owns nothing, and an open
// file is closed once, by whichever owner holds it last.
TEST(UniqueFile, OwnsAnOpenFileAndNotTheFailureValue) {
    wchar_t folder[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, folder), 0u);
    const std::wstring path = std::wstring(folder) + L"quivo-unique-file-test.tmp";
    {
        UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        ASSERT_TRUE(file);
        UniqueFile moved = std::move(file);
        EXPECT_FALSE(file);
        EXPECT_EQ(file.get(), INVALID_HANDLE_VALUE);
        ASSERT_TRUE(moved);
        // Opened without sharing: while it is held, nobody opens it again.
        const HANDLE again = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(again, INVALID_HANDLE_VALUE);
        if (again != INVALID_HANDLE_VALUE) {
            CloseHandle(again);
        }
    }
    EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES)
        << "closed with its last owner, so deleted on close";
    const UniqueFile missing(CreateFileW((path + L"\\no such file").c_str(), GENERIC_READ, 0,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(UniqueFile());
}

TEST(WindowSubclass, ReachesTheWindowsMessagesUntilItsOwnerGoes) {
    const HWND window = create_plain_window();
    ASSERT_NE(window, nullptr);
    std::vector<UINT_PTR> seen;
    {
        auto first = WindowSubclass::install(window, &numbering_procedure, 10,
                                             reinterpret_cast<DWORD_PTR>(&seen));
        ASSERT_TRUE(first) << first.error().describe();
        {
            auto second = WindowSubclass::install(window, &numbering_procedure, 20,
                                                  reinterpret_cast<DWORD_PTR>(&seen));
            ASSERT_TRUE(second);
            EXPECT_EQ(SendMessageW(window, kProbe, 0, 0), 20) << "the newest subclass answers";
            // Moved into another owner: still one subclass, removed once.
            WindowSubclass moved = std::move(second).value();
            EXPECT_EQ(SendMessageW(window, kProbe, 0, 0), 20);
        }
        EXPECT_EQ(SendMessageW(window, kProbe, 0, 0), 10) << "only the second one went";
    }
    EXPECT_EQ(SendMessageW(window, kProbe, 0, 0), 1) << "the window's own procedure again";
    EXPECT_EQ(seen, (std::vector<UINT_PTR>{20, 20, 10}));
    DestroyWindow(window);
}

TEST(WindowSubclass, OutlivesItsWindowAndRefusesNoWindow) {
    std::vector<UINT_PTR> seen;
    const HWND window = create_plain_window();
    auto subclass = WindowSubclass::install(window, &numbering_procedure, 30,
                                            reinterpret_cast<DWORD_PTR>(&seen));
    ASSERT_TRUE(subclass);
    DestroyWindow(window);
    subclass->remove();  // the window is gone: nothing to do, nothing fails
    EXPECT_FALSE(*subclass);

    auto nowhere = WindowSubclass::install(nullptr, &numbering_procedure, 30, 0);
    EXPECT_FALSE(nowhere.ok());
}

TEST(KnownFolder, GivesThePathOrTheSystemsError) {
    auto local = known_folder_path(FOLDERID_LocalAppData);
    ASSERT_TRUE(local) << local.error().describe();
    EXPECT_GT(local->size(), 3u);
    EXPECT_NE(local->back(), L'\\');
    // A folder id the system does not know.
    const KNOWNFOLDERID unknown = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
    auto missing = known_folder_path(unknown);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().has_code());
}

TEST(ExecutableFolder, IsThePathUpToTheProgramsName) {
    auto path = executable_path();
    ASSERT_TRUE(path) << path.error().describe();
    auto folder = executable_folder();
    ASSERT_TRUE(folder);
    EXPECT_TRUE(path->ends_with(L".exe"));
    ASSERT_LT(folder->size(), path->size());
    EXPECT_EQ(path->substr(0, folder->size()), *folder);
    EXPECT_EQ((*path)[folder->size()], L'\\');
}

}  // namespace
}  // namespace quivo::win
