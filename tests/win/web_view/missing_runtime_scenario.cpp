// The missing-runtime dialog: its texts, buttons and link, and exit code 101.
#include "web_view_scenarios.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/config/product_identity.h"
#include "core/content/local_origin.h"
#include "driver_support.h"
#include "screen_capture.h"
#include "win/com/com_apartment.h"

#include "web_view_scenario_support.h"

namespace quivo::driver {

// Every dialog text the user can read: the dialog's own and its controls'.
std::wstring dialog_texts(HWND dialog) {
    // The callback must convert to a plain function pointer and so can capture nothing; the
    // string's address travels through the LPARAM instead. That is sound because EnumChildWindows
    // returns only when the walk is over. It visits nested controls too, and each text ends with a
    // newline.
    std::wstring texts;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM parameter) -> BOOL {
            *reinterpret_cast<std::wstring*>(parameter) += window_text(child) + L"\n";
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

std::vector<std::wstring> dialog_buttons(HWND dialog) {
    std::vector<std::wstring> buttons;
    EnumChildWindows(
        dialog,
        [](HWND child, LPARAM parameter) -> BOOL {
            // Hidden buttons are left out, so the count is what the user sees. Window class names
            // ignore case, hence the comparison.
            if (_wcsicmp(class_name(child).c_str(), L"Button") == 0 && IsWindowVisible(child)) {
                reinterpret_cast<std::vector<std::wstring>*>(parameter)->push_back(
                    window_text(child));
            }
            // TRUE for skipped controls as well, since FALSE would end the walk at the first one
            // that is no button.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&buttons));
    return buttons;
}

// Clicks across the dialog's link control until the browser was asked to open the download
// page. Only where links open in a recording browser (QUIVO_OPENED_LINKS names its record).
void click_download_link(HWND dialog) {
    wchar_t record[MAX_PATH] = {};
    // Zero means the variable is unset or empty. The click is then skipped with a note and no
    // check fails.
    if (GetEnvironmentVariableW(L"QUIVO_OPENED_LINKS", record, MAX_PATH) == 0) {
        std::printf("links open in no recording browser here: the link is not clicked\n");
        return;
    }
    const HWND link = FindWindowExW(dialog, nullptr, L"SysLink", nullptr);
    check(link != nullptr, "the dialog's text is a link control");
    if (link == nullptr) {
        return;
    }
    const std::string address = "https://developer.microsoft.com/microsoft-edge/webview2/";
    // Reads the record anew at each call, since the browser writes it while this function waits.
    const auto opened = [&] { return read_file(record).find(address) != std::string::npos; };
    RECT area{};
    GetClientRect(link, &area);
    // The position of the link's words inside the control is not known here, so clicks are laid
    // over it in a grid, 12 pixels apart in rows 4 pixels apart. A control 300 pixels wide gets 25
    // clicks a row, from x = 2 to x = 290. The record is looked at between rows, so a row is
    // always posted whole.
    for (LONG y = 2; y < area.bottom && !opened(); y += 4) {
        for (LONG x = 2; x < area.right; x += 12) {
            const LPARAM at = MAKELPARAM(x, y);
            // Press and release go to the same point, in the control's client coordinates, as a
            // click needs both.
            PostMessageW(link, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageW(link, WM_LBUTTONUP, 0, at);
        }
        wait_until(opened, 300);
    }
    // A slow browser may write its record after the last row's short wait, so it gets more time
    // here.
    check(wait_until(opened, 5000), "clicking the link opens " + address + " in the browser");
    Sleep(300);
    check(IsWindow(dialog) && IsWindowVisible(dialog), "the dialog stays open after the click");
}

int no_runtime(const std::wstring& exe, const std::wstring& dismiss) {
    const std::filesystem::path profile = profile_folder();
    std::error_code ignored;
    std::filesystem::remove_all(profile, ignored);
    check(!std::filesystem::exists(profile), "no profile folder before the start");

    // A runtime folder without a runtime in it: the loader finds nothing.
    const std::filesystem::path empty_runtime = temporary_path(L"qwr");
    DeleteFileW(empty_runtime.c_str());
    std::filesystem::create_directory(empty_runtime);
    const std::filesystem::path error_file = temporary_path(L"qwe");
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE standard_error =
        CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable, CREATE_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    {
        auto child = Child::start(exe, {runtime_variable(empty_runtime.wstring())}, standard_error);
        if (!child) {
            return 1;
        }
        const HWND dialog = wait_for(
            [&]() -> HWND {
                for (HWND window : top_level_windows(child->id(), true)) {
                    if (class_name(window) == L"#32770" && window_text(window) == L"Error") {
                        return window;
                    }
                }
                return nullptr;
            },
            30000);
        check(dialog != nullptr, "a dialog titled \"Error\" of class #32770 appears");
        if (dialog == nullptr) {
            return 1;
        }
        check(GetWindow(dialog, GW_OWNER) == nullptr, "the dialog has no owner window");
        const std::wstring texts = dialog_texts(dialog);
        std::printf("dialog texts:\n%s", to_utf8(texts).c_str());
        check(texts.find(L"Could not find the WebView2 Runtime.") != std::wstring::npos,
              "the dialog says the runtime was not found");
        check(texts.find(L"Make sure it is installed or download it from ") != std::wstring::npos,
              "the dialog offers the download");
        check(texts.find(L"https://developer.microsoft.com/microsoft-edge/webview2/") !=
                  std::wstring::npos,
              "the dialog shows the download page's address");
        check(texts.find(L"You may have it installed on another user account, but it is not "
                         L"available for this one.") != std::wstring::npos,
              "the dialog mentions other user accounts");
        const auto buttons = dialog_buttons(dialog);
        check(buttons.size() == 1 && buttons.front() == L"OK",
              "one button, OK (found " + std::to_string(buttons.size()) + ")");
        Sleep(300);
        check(child->running(), "the process waits for the user while the dialog is open");
        // What the user sees: the whole display with the dialog, for a person to look at.
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        const win::ComApartment com(win::ComApartment::Kind::com);
        check(static_cast<bool>(test::save_screen_png(
                  screen, test::artifact_folder() / L"missing-runtime-dialog.png")),
              "a screenshot of the dialog in build/test-artifacts/missing-runtime-dialog.png");
        if (dismiss == L"ok") {
            click_download_link(dialog);
        }
        if (dismiss == L"window-first") {
            // The dialog has no owner, so the main window can still be closed behind it; the
            // missing runtime stays a failed start all the same.
            HWND main_window = nullptr;
            for (HWND window : top_level_windows(child->id(), true)) {
                if (window_text(window) == L"Quivo") {
                    main_window = window;
                }
            }
            check(main_window != nullptr, "the main window stands behind the dialog");
            PostMessageW(main_window, WM_CLOSE, 0, 0);
            check(wait_until([&] { return !IsWindow(main_window); }, 5000),
                  "the main window closes while the dialog is open");
            check(IsWindow(dialog), "the dialog stays open");
        }

        if (dismiss == L"close") {
            // The close button and Alt+F4 arrive as WM_CLOSE. (Esc becomes IDCANCEL, which
            // Wine's task dialog ignores when it has no Cancel button; Windows closes it.)
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        } else {
            const HWND ok = FindWindowExW(dialog, nullptr, L"Button", L"OK");
            PostMessageW(ok, BM_CLICK, 0, 0);
        }
        const auto code = child->wait_for_exit(30000);
        check(code == 101u, "the process ends with exit code 101 after " + to_utf8(dismiss) +
                                " (got " + exit_text(code) + ")");
        check(top_level_windows(child->id(), true).empty(), "no window remains");
    }
    CloseHandle(standard_error);
    const std::string report = read_file(error_file);
    std::printf("standard error: %s", report.c_str());
    check(report.find("Failed to setup app: runtime error: Could not find the webview runtime, "
                      "make sure it is installed") != std::string::npos,
          "standard error names the missing runtime");
    check(!std::filesystem::exists(profile), "no profile folder was created");
    DeleteFileW(error_file.c_str());
    std::filesystem::remove_all(empty_runtime, ignored);
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace quivo::driver
