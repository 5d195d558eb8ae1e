// Checks quivo-setup.exe from inside Wine, the way the user and the system see its work: the
// installed files, the Start-menu shortcut, the uninstall entry, the installed shell starting
// and ending, the package kind, and the installer's pages driven as a user would. Each scenario
// prints what it checked and returns 0 only when every check held.
//
//   installer_driver installed <quivo.exe as built> <runtime folder>
//       after a silent install: files, shortcut, uninstall entry, package kind; the installed
//       quivo.exe opens its window with the stand-in runtime and ends with exit code 0
//   installer_driver removed
//       after a silent uninstall: program, shortcut and entry are gone, the profile folder stays
//   installer_driver over-running <quivo-setup.exe> <runtime folder> <screenshot folder> <en|ru>
//                    <picture.bmp>
//       with the installed quivo.exe running: a silent install ends with 2 and changes nothing;
//       the interactive one asks to close it, then goes through its pages in the system's
//       language (a screenshot of each; the welcome and finish pages show the build's picture),
//       installs, and its finish page starts Quivo
//   installer_driver runtime-found <quivo-setup.exe>
//       with a WebView2 runtime registered: no runtime page; Finish with Run unticked starts
//       nothing
//   installer_driver runtime-stale <quivo-setup.exe>
//       with only a stale registration (version 0.0.0.0, what an uninstalled runtime leaves):
//       the runtime page shows; Finish with Run unticked starts nothing
//   installer_driver user-file
//       after a silent install: puts a file of the user's in the program's folder
//   installer_driver removed-beside-user-file
//       after a silent uninstall: the program's own files are gone, the user's file stays
#include <windows.h>

#include <psapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/config/product_identity.h"
#include "driver_support.h"
#include "win/base/wide_text.h"
#include "win/bridge_hosts/installed_package_kind.h"

namespace {

using namespace quivo::driver;
using quivo::win::to_wide;

// Control ids of the installer's pages: the wizard's buttons, the finish page's Run box.
constexpr int kNextButton = 1;
constexpr int kFinishRunBox = 1203;

std::wstring known_folder(REFKNOWNFOLDERID id) {
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) {
        result = path;
    }
    CoTaskMemFree(path);
    return result;
}

struct Places {
    std::wstring install = known_folder(FOLDERID_LocalAppData) + L"\\Programs\\Quivo";
    std::wstring shortcut = known_folder(FOLDERID_Programs) + L"\\Quivo.lnk";
    std::wstring profile =
        known_folder(FOLDERID_LocalAppData) + L"\\" + to_wide(quivo::kIdentifier).value();
    std::wstring exe() const { return install + L"\\quivo.exe"; }
};

constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\io.korvanex.quivo.desktop";

bool exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string file_bytes(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ULONGLONG last_write(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        return 0;
    }
    return (ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

std::optional<std::wstring> registry_text(const wchar_t* name) {
    wchar_t value[1024];
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_SZ, nullptr, value,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return std::wstring(value);
}

std::optional<DWORD> registry_number(const wchar_t* name) {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kUninstallKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return value;
}

bool uninstall_key_exists() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

void check_text(const std::optional<std::wstring>& value, const std::wstring& expected,
                const std::string& what) {
    check(value == expected, what + " is \"" + to_utf8(expected) + "\" (got " +
                                 (value ? "\"" + to_utf8(*value) + "\"" : "nothing") + ")");
}

// The shortcut's target and icon, read through the shell's own link object.
void check_shortcut(const Places& places) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                IID_PPV_ARGS(&link)))) {
        check(false, "the shell's link object is available");
        return;
    }
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_PPV_ARGS(&file));
    const bool loaded =
        file != nullptr && SUCCEEDED(file->Load(places.shortcut.c_str(), STGM_READ));
    check(loaded, "the Start-menu shortcut " + to_utf8(places.shortcut) + " opens");
    if (loaded) {
        wchar_t target[MAX_PATH] = {};
        link->GetPath(target, MAX_PATH, nullptr, 0);
        check(_wcsicmp(target, places.exe().c_str()) == 0,
              "the shortcut starts " + to_utf8(places.exe()) + " (got " + to_utf8(target) + ")");
        wchar_t icon[MAX_PATH] = {};
        int index = -1;
        link->GetIconLocation(icon, MAX_PATH, &index);
        check(_wcsicmp(icon, places.exe().c_str()) == 0 && index == 0,
              "the shortcut shows the product's icon, quivo.exe's first (got " + to_utf8(icon) +
                  "," + std::to_string(index) + ")");
    }
    if (file != nullptr) {
        file->Release();
    }
    link->Release();
}

// The shell's visible top-level window, once it shows.
HWND wait_for_visible_window(DWORD process_id, DWORD milliseconds,
                             const std::function<bool(HWND)>& matches) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline) {
        for (HWND window : top_level_windows(process_id, true)) {
            if (matches(window)) {
                return window;
            }
        }
        Sleep(50);
    }
    return nullptr;
}

std::optional<Child> start_installed_shell(const Places& places,
                                           const std::wstring& runtime_folder) {
    return Child::start(places.exe(), {L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER=" + runtime_folder});
}

HWND wait_for_main_window(const Child& shell) {
    return wait_for_visible_window(shell.id(), 30000, [](HWND window) {
        return GetWindow(window, GW_OWNER) == nullptr && window_text(window) == L"Quivo";
    });
}

int installed(const std::wstring& built_exe, const std::wstring& runtime_folder) {
    const Places places;
    check(file_bytes(places.exe()) == file_bytes(built_exe) && exists(places.exe()),
          "quivo.exe is installed in " + to_utf8(places.install) + ", the same bytes as built");
    check(exists(places.install + L"\\uninstall.exe"), "the uninstaller is beside it");
    check(exists(places.install + L"\\" + to_wide(quivo::kPackageKindMarkerName).value()),
          "the package-kind marker is beside it");
    check_shortcut(places);

    check_text(registry_text(L"DisplayName"), L"Quivo", "the uninstall entry's name");
    check_text(registry_text(L"DisplayVersion"), to_wide(quivo::kVersionText).value(),
               "the uninstall entry's version");
    check_text(registry_text(L"Publisher"), L"Korvanex", "the uninstall entry's publisher");
    check_text(registry_text(L"DisplayIcon"), places.exe() + L",0", "the uninstall entry's icon");
    check_text(registry_text(L"UninstallString"), L"\"" + places.install + L"\\uninstall.exe\"",
               "the uninstall command");
    check_text(registry_text(L"QuietUninstallString"),
               L"\"" + places.install + L"\\uninstall.exe\" /S", "the silent uninstall command");
    const auto size = registry_number(L"EstimatedSize");
    const auto exe_kib = static_cast<DWORD>(file_bytes(built_exe).size() / 1024);
    check(size && *size >= exe_kib && *size < exe_kib + 1024,
          "the uninstall entry's size in KiB covers quivo.exe's " + std::to_string(exe_kib) +
              " (got " + (size ? std::to_string(*size) : "nothing") + ")");

    check(quivo::package_kind_text(quivo::win::package_kind_in_folder(places.install)) == "nsis",
          "the package kind of the installed copy is \"nsis\"");
    check(quivo::win::installed_package_kind() == quivo::PackageKind::not_installed,
          "the package kind beside this driver, which no package installed, is \"none\"");

    auto shell = start_installed_shell(places, runtime_folder);
    const HWND window = shell ? wait_for_main_window(*shell) : nullptr;
    check(window != nullptr, "the installed quivo.exe opens its window");
    if (window != nullptr) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        const auto code = shell->wait_for_exit(20000);
        check(code == 0u, "the installed quivo.exe ends with exit code 0 (got " +
                              (code ? std::to_string(*code) : "none") + ")");
    }

    // A session in the profile folder, as the runtime keeps one: the uninstaller must leave it.
    CreateDirectoryW(places.profile.c_str(), nullptr);
    std::ofstream((places.profile + L"\\session-kept").c_str()) << "cookies";
    return failed_checks() == 0 ? 0 : 1;
}

int removed() {
    const Places places;
    check(!exists(places.exe()), "quivo.exe is removed");
    check(!exists(places.install), "the program's folder is removed");
    check(!exists(places.shortcut), "the Start-menu shortcut is removed");
    check(!uninstall_key_exists(), "the uninstall entry is removed");
    check(exists(places.profile + L"\\session-kept"),
          "the profile folder and the session in it stay");
    return failed_checks() == 0 ? 0 : 1;
}

constexpr wchar_t kUserFile[] = L"\\my notes.txt";

int place_user_file() {
    const Places places;
    check(exists(places.exe()), "quivo.exe is installed");
    std::ofstream((places.install + kUserFile).c_str()) << "the user's own";
    check(exists(places.install + kUserFile), "the user's file is in the program's folder");
    return failed_checks() == 0 ? 0 : 1;
}

// The uninstaller removes what the installer put there, by name: a folder that still holds
// something of the user's stays with it.
int removed_beside_user_file() {
    const Places places;
    check(!exists(places.exe()), "quivo.exe is removed");
    check(!exists(places.install + L"\\uninstall.exe"), "the uninstaller is removed");
    check(!exists(places.install + L"\\" + to_wide(quivo::kPackageKindMarkerName).value()),
          "the package kind marker is removed");
    check(exists(places.install + kUserFile), "the user's file in the program's folder stays");
    DeleteFileW((places.install + kUserFile).c_str());
    RemoveDirectoryW(places.install.c_str());
    return failed_checks() == 0 ? 0 : 1;
}

// Every text of a window and its descendants, one line each.
std::wstring all_texts(HWND window) {
    std::wstring texts = window_text(window) + L"\n";
    EnumChildWindows(
        window,
        [](HWND child, LPARAM parameter) -> BOOL {
            if (IsWindowVisible(child)) {
                *reinterpret_cast<std::wstring*>(parameter) += window_text(child) + L"\n";
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&texts));
    return texts;
}

// Saves what the screen shows of `window` as a 24-bit BMP; the script turns it into a PNG.
void save_screenshot(HWND window, const std::wstring& path) {
    Sleep(700);  // let the page finish painting
    RECT r{};
    GetWindowRect(window, &r);
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, r.left, r.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<char> pixels(stride * static_cast<DWORD>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(),
              reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    std::ofstream out(path.c_str(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    check(out.good(), "screenshot " + to_utf8(path));
}

// The visible picture control of a page: a static control showing a bitmap.
HWND find_picture_control(HWND wizard) {
    HWND found = nullptr;
    EnumChildWindows(
        wizard,
        [](HWND child, LPARAM parameter) -> BOOL {
            wchar_t kind[16] = {};
            GetClassNameW(child, kind, 16);
            const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
            if (IsWindowVisible(child) && _wcsicmp(kind, L"Static") == 0 &&
                (style & SS_TYPEMASK) == SS_BITMAP) {
                *reinterpret_cast<HWND*>(parameter) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Pixels drawn by `draw` into a 32-bit bitmap of `width` x `height`, top row first, each as
// 0xRRGGBB.
std::vector<std::uint32_t> drawn_pixels(int width, int height,
                                        const std::function<void(HDC)>& draw) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) {
        return {};
    }
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    draw(memory);
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    std::vector<std::uint32_t> pixels(
        first, first + static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (auto& pixel : pixels) {
        pixel &= 0xFFFFFFu;  // the unused fourth byte
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
}

// The page shows the build's picture, not the installer tool's own: what the screen shows in
// its picture control is the picture at `picture_path` loaded as the page loads it, stretched to
// the control's client size. The bitmap itself belongs to the installer's process, so the screen
// is read.
void check_picture(HWND wizard, const std::wstring& picture_path, const std::string& page) {
    const HWND control = find_picture_control(wizard);
    check(control != nullptr, "the page " + page + " has a picture");
    if (control == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(control, &client);
    POINT origin{0, 0};
    ClientToScreen(control, &origin);
    const int width = client.right;
    const int height = client.bottom;
    const auto loaded = reinterpret_cast<HBITMAP>(
        LoadImageW(nullptr, picture_path.c_str(), IMAGE_BITMAP, width, height, LR_LOADFROMFILE));
    check(loaded != nullptr, "the build's picture loads at the control's size, " +
                                 std::to_string(width) + "x" + std::to_string(height));
    if (loaded == nullptr) {
        return;
    }
    const auto expected = drawn_pixels(width, height, [&](HDC target) {
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, loaded);
        BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    });
    DeleteObject(loaded);
    // The page may still be painting, or Wine may not have shown it on the screen yet: a few
    // looks, a quarter of a second apart, asking the control to paint again after a miss.
    std::size_t differing = expected.size();
    for (int look = 0; look < 24 && differing != 0; ++look) {
        if (look > 0) {
            RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            Sleep(250);
        }
        const auto shown = drawn_pixels(width, height, [&](HDC target) {
            HDC screen = GetDC(nullptr);
            BitBlt(target, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
            ReleaseDC(nullptr, screen);
        });
        if (shown.size() != expected.size()) {
            break;
        }
        differing = 0;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            differing += shown[i] != expected[i] ? 1 : 0;
        }
    }
    check(!expected.empty() && differing == 0,
          "the page " + page + " shows the build's picture (" + std::to_string(differing) + " of " +
              std::to_string(expected.size()) + " pixels differ)");
}

// The installer's window whose texts contain `text`, within 30 s.
HWND wait_for_text(const Child& setup, const std::wstring& text) {
    return wait_for_visible_window(setup.id(), 30000, [&](HWND window) {
        return all_texts(window).find(text) != std::wstring::npos;
    });
}

struct Language {
    std::wstring close_request;  // in the message shown while Quivo runs
    std::wstring welcome;
    std::wstring runtime_missing;
    std::wstring run_quivo;  // the finish page's Run box
};

Language language_texts(const std::wstring& code) {
    if (code == L"ru") {
        return {L"Закройте Quivo", L"Вас приветствует", L"Среда WebView2 не найдена",
                L"Запустить Quivo"};
    }
    return {L"Close Quivo", L"Welcome to", L"WebView2 Runtime not found", L"Run Quivo"};
}

// The process of the installed quivo.exe that the finish page started: its missing-runtime
// dialog, since the installer's environment names no runtime.
std::optional<DWORD> find_started_shell(const Places& places) {
    DWORD ids[1024];
    DWORD bytes = 0;
    EnumProcesses(ids, sizeof ids, &bytes);
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[i]);
        if (process == nullptr) {
            continue;
        }
        wchar_t image[MAX_PATH] = {};
        DWORD length = MAX_PATH;
        const bool named = QueryFullProcessImageNameW(process, 0, image, &length) != FALSE;
        CloseHandle(process);
        if (named && _wcsicmp(image, places.exe().c_str()) == 0) {
            return ids[i];
        }
    }
    return std::nullopt;
}

constexpr wchar_t kDownloadPage[] = L"https://developer.microsoft.com/microsoft-edge/webview2/";

// The first visible descendant of `window` whose text contains `text`.
HWND find_child_with_text(HWND window, const std::wstring& text) {
    struct Search {
        const std::wstring& text;
        HWND found = nullptr;
    } search{text};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM parameter) -> BOOL {
            auto* s = reinterpret_cast<Search*>(parameter);
            if (IsWindowVisible(child) && window_text(child).find(s->text) != std::wstring::npos) {
                s->found = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND find_run_box(HWND wizard) {
    HWND run_box = nullptr;
    EnumChildWindows(
        wizard,
        [](HWND child, LPARAM parameter) -> BOOL {
            if (GetDlgCtrlID(child) == kFinishRunBox) {
                *reinterpret_cast<HWND*>(parameter) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&run_box));
    return run_box;
}

int over_running(const std::wstring& setup_exe, const std::wstring& runtime_folder,
                 const std::wstring& shots, const std::wstring& language_code,
                 const std::wstring& picture_path) {
    const Places places;
    const Language language = language_texts(language_code);
    const std::wstring shot_prefix = shots + L"\\installer-" + language_code + L"-";
    const std::string installed_bytes = file_bytes(places.exe());
    const ULONGLONG written_before = last_write(places.exe());

    auto shell = start_installed_shell(places, runtime_folder);
    const HWND shell_window = shell ? wait_for_main_window(*shell) : nullptr;
    check(shell_window != nullptr, "the installed quivo.exe runs");
    if (shell_window == nullptr) {
        return 1;
    }

    // Silent: nobody to ask, so it ends before changing anything.
    {
        auto silent = Child::start(setup_exe, {}, std::nullopt, L"/S");
        std::optional<DWORD> code;
        if (silent) {
            code = silent->wait_for_exit(60000);
        }
        check(code == 2u, "a silent install over the running copy ends with exit code 2 (got " +
                              (code ? std::to_string(*code) : "none") + ")");
        check(shell->running(), "the running copy keeps running");
        check(file_bytes(places.exe()) == installed_bytes &&
                  last_write(places.exe()) == written_before && uninstall_key_exists(),
              "the installed copy is left as it was, not written to");
    }

    // Interactive: the user is asked to close Quivo, does so and retries.
    auto setup = Child::start(setup_exe);
    if (!setup) {
        return 1;
    }
    const HWND question = wait_for_text(*setup, language.close_request);
    check(question != nullptr, "the installer asks to close the running Quivo");
    if (question == nullptr) {
        return 1;
    }
    save_screenshot(question, shot_prefix + L"1-close-quivo.bmp");
    PostMessageW(shell_window, WM_CLOSE, 0, 0);
    check(shell->wait_for_exit(20000) == 0u, "the user closes Quivo");
    PostMessageW(question, WM_COMMAND, IDRETRY, 0);

    struct Page {
        const wchar_t* name;
        std::wstring text;
    };
    const Page pages[] = {{L"2-welcome", language.welcome},
                          {L"3-runtime-missing", language.runtime_missing},
                          {L"4-finish", language.run_quivo}};
    HWND wizard = nullptr;
    for (const Page& page : pages) {
        wizard = wait_for_text(*setup, page.text);
        check(wizard != nullptr,
              "the page " + to_utf8(page.name) + " shows \"" + to_utf8(page.text) + "\"");
        if (wizard == nullptr) {
            return 1;
        }
        if (page.text != language.runtime_missing) {
            check_picture(wizard, picture_path, to_utf8(page.name));
        }
        save_screenshot(wizard, shot_prefix + page.name + L".bmp");
        if (page.text == language.runtime_missing) {
            const HWND link = find_child_with_text(wizard, kDownloadPage);
            check(link != nullptr, "the page links to Microsoft's download page");
            if (link != nullptr) {
                // Opens the page in the browser; the test's stand-in browser records the address.
                SendMessageW(link, BM_CLICK, 0, 0);
            }
        }
        if (page.text == language.run_quivo) {
            break;  // the finish page: its button ends the installer
        }
        PostMessageW(wizard, WM_COMMAND, kNextButton, 0);
        Sleep(300);
    }
    const HWND run_box = find_run_box(wizard);
    check(run_box != nullptr && SendMessageW(run_box, BM_GETCHECK, 0, 0) == BST_CHECKED,
          "the finish page offers to start Quivo, ticked");
    PostMessageW(wizard, WM_COMMAND, kNextButton, 0);
    const auto code = setup->wait_for_exit(30000);
    check(code == 0u, "the installer ends with exit code 0 (got " +
                          (code ? std::to_string(*code) : "none") + ")");
    check(file_bytes(places.exe()) == installed_bytes && last_write(places.exe()) != written_before,
          "quivo.exe is written anew in place");

    // The finish page started the installed quivo.exe; without a runtime in the installer's
    // environment it shows its missing-runtime dialog, which is closed here.
    std::optional<DWORD> started;
    HWND dialog = nullptr;
    for (int i = 0; i < 300 && dialog == nullptr; ++i) {
        started = find_started_shell(places);
        if (started) {
            dialog = wait_for_visible_window(*started, 100,
                                             [](HWND w) { return window_text(w) == L"Error"; });
        } else {
            Sleep(100);
        }
    }
    check(dialog != nullptr, "the finish page started the installed quivo.exe");
    if (dialog != nullptr && started) {
        HANDLE process =
            OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, *started);
        PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        if (process != nullptr) {
            WaitForSingleObject(process, 20000);
            CloseHandle(process);
        }
    }
    return failed_checks() == 0 ? 0 : 1;
}

// Goes from the welcome page to the finish page, through the runtime page when it shows, and
// checks that it shows exactly when no usable runtime is registered.
int through_runtime_check(const std::wstring& setup_exe, bool runtime_registered) {
    const Places places;
    const Language language = language_texts(L"en");
    auto setup = Child::start(setup_exe);
    if (!setup) {
        return 1;
    }
    HWND wizard = wait_for_text(*setup, language.welcome);
    check(wizard != nullptr, "the welcome page shows");
    if (wizard == nullptr) {
        return 1;
    }
    PostMessageW(wizard, WM_COMMAND, kNextButton, 0);
    bool runtime_page_seen = false;
    HWND finish = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (finish == nullptr && std::chrono::steady_clock::now() < deadline) {
        for (HWND window : top_level_windows(setup->id(), true)) {
            const std::wstring texts = all_texts(window);
            if (!runtime_page_seen && texts.find(language.runtime_missing) != std::wstring::npos) {
                runtime_page_seen = true;
                PostMessageW(window, WM_COMMAND, kNextButton, 0);
            }
            if (texts.find(language.run_quivo) != std::wstring::npos) {
                finish = window;
            }
        }
        Sleep(20);
    }
    if (runtime_registered) {
        check(!runtime_page_seen, "no runtime page: the registered runtime is found");
    } else {
        check(runtime_page_seen, "the runtime page: a stale registration is no runtime");
    }
    check(finish != nullptr, "the installer goes from the welcome page to the finish page");
    if (finish == nullptr) {
        return 1;
    }
    const HWND run_box = find_run_box(finish);
    check(run_box != nullptr, "the finish page offers to start Quivo");
    SendMessageW(run_box, BM_SETCHECK, BST_UNCHECKED, 0);
    PostMessageW(finish, WM_COMMAND, kNextButton, 0);
    const auto code = setup->wait_for_exit(30000);
    check(code == 0u, "the installer ends with exit code 0 (got " +
                          (code ? std::to_string(*code) : "none") + ")");
    Sleep(2000);
    check(!find_started_shell(places).has_value(), "with Run unticked, Quivo is not started");
    return failed_checks() == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::wstring scenario = argc > 1 ? argv[1] : L"";
    if (scenario == L"installed" && argc == 4) {
        return installed(windows_path(argv[2]), windows_path(argv[3]));
    }
    if (scenario == L"removed" && argc == 2) {
        return removed();
    }
    if (scenario == L"over-running" && argc == 7) {
        return over_running(windows_path(argv[2]), windows_path(argv[3]), windows_path(argv[4]),
                            argv[5], windows_path(argv[6]));
    }
    if (scenario == L"runtime-found" && argc == 3) {
        return through_runtime_check(windows_path(argv[2]), true);
    }
    if (scenario == L"runtime-stale" && argc == 3) {
        return through_runtime_check(windows_path(argv[2]), false);
    }
    if (scenario == L"user-file" && argc == 2) {
        return place_user_file();
    }
    if (scenario == L"removed-beside-user-file" && argc == 2) {
        return removed_beside_user_file();
    }
    std::printf(
        "usage: installer_driver installed|removed|over-running|runtime-found|runtime-stale|"
        "user-file|removed-beside-user-file ...\n");
    return 2;
}
