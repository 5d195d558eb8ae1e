// Drives quivo.exe's window from inside Wine (or on Windows) for the end-to-end suite, the run
// command and the benchmark, as a user and the system would: real pointer input, window sizes,
// the close button's message, the system's theme. Reads one command a line from standard input
// (or takes one from its arguments) and answers each with one line, "ok ..." or "error ...".
//
//   wait-window <ms>            a visible window of class QuivoDesktopWindow: "ok <pid>"
//   client                      the main window's client size: "ok <width> <height>"
//   painted <ms>                waits until the client area shows more than a plain colour:
//                               "ok <ms waited>"
//   click <x> <y>               a left click at client pixel (x, y) through SendInput
//   click-repaint <x> <y> <ms>  the same, timing from the press until the pixels there change:
//                               "ok <ms>"
//   frames <x> <y> <seconds>    counts how often a 32-pixel square at (x, y) changes per second
//   resize <width> <height>     gives the main window that client size
//   close                       the close button's message (WM_CLOSE)
//   gone <ms>                   waits until no main window is left
//   theme light|dark            the current user's app theme, announced to the window
//   theme                       the current user's app theme: "ok light" or "ok dark"
//   start-painted <ms> <exe> [arguments]
//                               starts a program, waits for its first window to show more than
//                               a plain colour: "ok <ms from start>"; then closes it
//   play <line>                 hands a verb line to the runtime in quivo.exe's process (its
//                               dispatch window), as the stand-in runtime's tests do
//   drag-files <x> <y> <path>|<path>...
//                               files dragged from this program with OLE drag and drop and
//                               dropped at client pixel (x, y): "ok <DoDragDrop's result> <effect>"
//   shot <path>                 a PNG of the whole screen
//   quit
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "driver_support.h"
#include "file_drag.h"
#include "screen_capture.h"
#include "win/com/com_apartment.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool poll(const std::function<bool()>& done, double milliseconds, int interval_ms = 10) {
    const auto start = Clock::now();
    while (milliseconds_since(start) < milliseconds) {
        if (done()) {
            return true;
        }
        Sleep(static_cast<DWORD>(interval_ms));
    }
    return done();
}

// The screen's pixels in a rectangle, read through one DC and bitmap owned for the capture's
// life.
class ScreenArea {
  public:
    ScreenArea(int width, int height) : width_(width), height_(height) {
        screen_ = GetDC(nullptr);
        memory_ = CreateCompatibleDC(screen_);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        bitmap_ = CreateDIBSection(screen_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
        previous_ = SelectObject(memory_, bitmap_);
    }
    ~ScreenArea() {
        SelectObject(memory_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(memory_);
        ReleaseDC(nullptr, screen_);
    }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    // The pixels at screen point (left, top), one 0x00RRGGBB value each, rows top first.
    std::vector<std::uint32_t> read(int left, int top) {
        BitBlt(memory_, 0, 0, width_, height_, screen_, left, top, SRCCOPY);
        GdiFlush();
        const auto* pixels = static_cast<const std::uint32_t*>(bits_);
        std::vector<std::uint32_t> copy(pixels, pixels + std::size_t(width_) * height_);
        for (auto& pixel : copy) {
            pixel &= 0xFFFFFF;
        }
        return copy;
    }

  private:
    int width_;
    int height_;
    HDC screen_ = nullptr;
    HDC memory_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
};

// A painted page rather than plain areas: at least 0.2 % of the pixels differ clearly from the
// most common colour, and there are many colours (the smoothed edges of text and shapes). An
// empty view, a window's background or a view window not yet at its bounds has a few colours
// only.
bool shows_content(const std::vector<std::uint32_t>& pixels) {
    if (pixels.empty()) {
        return false;
    }
    std::unordered_map<std::uint32_t, std::size_t> counts;
    for (const auto pixel : pixels) {
        ++counts[pixel];
    }
    if (counts.size() < 24) {
        return false;
    }
    std::uint32_t common = 0;
    std::size_t most = 0;
    for (const auto& [pixel, count] : counts) {
        if (count > most) {
            common = pixel;
            most = count;
        }
    }
    const auto channel = [](std::uint32_t pixel, int shift) {
        return static_cast<int>((pixel >> shift) & 0xFF);
    };
    std::size_t different = 0;
    for (const auto pixel : pixels) {
        int distance = 0;
        for (const int shift : {0, 8, 16}) {
            distance += std::abs(channel(pixel, shift) - channel(common, shift));
        }
        if (distance > 96) {
            ++different;
        }
    }
    return different * 500 > pixels.size();
}

HWND find_main_window(DWORD process_id = 0) {
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, L"QuivoDesktopWindow", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (IsWindowVisible(window) && (process_id == 0 || owner == process_id)) {
            return window;
        }
    }
    return nullptr;
}

RECT client_on_screen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    return client;
}

bool client_shows_content(HWND window) {
    const RECT area = client_on_screen(window);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) {
        return false;
    }
    ScreenArea capture(width, height);
    return shows_content(capture.read(area.left, area.top));
}

void send_mouse(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}

// The pointer moves to a client pixel as the user's mouse does, so the view sees the move before
// a press.
void move_to(HWND window, int x, int y) {
    SetForegroundWindow(window);
    POINT point{x, y};
    ClientToScreen(window, &point);
    SetCursorPos(point.x, point.y);
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = point.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    move.mi.dy = point.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &move, sizeof move);
    Sleep(30);
}

// A left click at a client pixel: the move, the press and the release.
void click(HWND window, int x, int y) {
    move_to(window, x, y);
    send_mouse(MOUSEEVENTF_LEFTDOWN);
    Sleep(30);
    send_mouse(MOUSEEVENTF_LEFTUP);
}

constexpr wchar_t kPersonalize[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Light unless the user's app theme says 0, as the shell reads it.
bool app_theme_is_light() {
    DWORD value = 1;
    DWORD size = sizeof value;
    RegGetValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr,
                 &value, &size);
    return value != 0;
}

bool set_theme(HWND window, bool light) {
    const DWORD value = light ? 1 : 0;
    const bool written = RegSetKeyValueW(HKEY_CURRENT_USER, kPersonalize, L"AppsUseLightTheme",
                                         REG_DWORD, &value, sizeof value) == ERROR_SUCCESS;
    SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    return written;
}

std::string fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

class Driver {
  public:
    // The answer line to one command line.
    std::string run(const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "wait-window") {
            double ms = 30000;
            in >> ms;
            if (!poll([&] { return (window_ = find_main_window()) != nullptr; }, ms)) {
                return "error no window of quivo.exe";
            }
            DWORD owner = 0;
            GetWindowThreadProcessId(window_, &owner);
            return "ok " + std::to_string(owner);
        }
        if (command == "theme") {
            std::string which;
            in >> which;
            if (which.empty()) {
                return app_theme_is_light() ? "ok light" : "ok dark";
            }
            if (!has_window()) {
                return "error no window";
            }
            return set_theme(window_, which != "dark") ? "ok" : "error the theme was not written";
        }
        if (command == "start-painted") {
            double ms = 60000;
            std::string exe;
            in >> ms >> exe;
            std::string arguments;
            std::getline(in >> std::ws, arguments);
            return start_painted(exe, arguments, ms);
        }
        if (command == "shot") {
            std::string path;
            std::getline(in >> std::ws, path);
            const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            auto wide = quivo::win::to_wide(path);
            return wide && quivo::test::save_screen_png(
                               screen, quivo::driver::windows_path(std::move(wide).value()))
                       ? "ok"
                       : "error the screenshot was not saved";
        }
        if (command == "gone") {
            double ms = 20000;
            in >> ms;
            return poll([] { return find_main_window() == nullptr; }, ms)
                       ? "ok"
                       : "error the window stays";
        }
        if (!has_window()) {
            return "error no window";
        }
        if (command == "play") {
            std::string verb;
            std::getline(in >> std::ws, verb);
            return play(verb) ? "ok" : "error the runtime took no line";
        }
        if (command == "client") {
            RECT client{};
            GetClientRect(window_, &client);
            return "ok " + std::to_string(client.right) + " " + std::to_string(client.bottom);
        }
        if (command == "painted") {
            double ms = 30000;
            in >> ms;
            const auto start = Clock::now();
            if (!poll([&] { return client_shows_content(window_); }, ms, 20)) {
                return "error the window shows no page";
            }
            return "ok " + fixed(milliseconds_since(start));
        }
        if (command == "click") {
            int x = 0;
            int y = 0;
            in >> x >> y;
            click(window_, x, y);
            return "ok";
        }
        if (command == "click-repaint") {
            int x = 0;
            int y = 0;
            double ms = 2000;
            in >> x >> y >> ms;
            return click_repaint(x, y, ms);
        }
        if (command == "frames") {
            int x = 0;
            int y = 0;
            double seconds = 3;
            in >> x >> y >> seconds;
            return frames(x, y, seconds);
        }
        if (command == "resize") {
            int width = 0;
            int height = 0;
            in >> width >> height;
            RECT frame{0, 0, width, height};
            AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)),
                               GetMenu(window_) != nullptr,
                               static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
            SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return "ok";
        }
        if (command == "close") {
            PostMessageW(window_, WM_CLOSE, 0, 0);
            return "ok";
        }
        if (command == "drag-files") {
            int x = 0;
            int y = 0;
            std::string list;
            in >> x >> y;
            std::getline(in >> std::ws, list);
            return drag_files_to(x, y, list);
        }
        return "error unknown command " + command;
    }

  private:
    bool play(const std::string& verb) {
        DWORD process = 0;
        GetWindowThreadProcessId(window_, &process);
        HWND dispatch = nullptr;
        while ((dispatch = FindWindowExW(HWND_MESSAGE, dispatch, L"QuivoTestRuntimeDispatch",
                                         nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dispatch, &owner);
            if (owner == process) {
                COPYDATASTRUCT data{0, static_cast<DWORD>(verb.size()),
                                    const_cast<char*>(verb.data())};
                return SendMessageW(dispatch, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) != 0;
            }
        }
        return false;
    }

    std::string drag_files_to(int x, int y, const std::string& list) {
        std::vector<std::wstring> paths;
        std::istringstream names(list);
        for (std::string name; std::getline(names, name, '|');) {
            auto wide = quivo::win::to_wide(name);
            if (!wide) {
                return "error a path is no UTF-8";
            }
            paths.push_back(std::move(wide).value());
        }
        const RECT area = client_on_screen(window_);
        const auto outcome = quivo::e2e::drag_files({area.left + x, area.top + y}, paths);
        char answer[64];
        std::snprintf(answer, sizeof answer, "ok 0x%08lX %lu",
                      static_cast<unsigned long>(outcome.result),
                      static_cast<unsigned long>(outcome.effect));
        return answer;
    }

    bool has_window() {
        if (window_ == nullptr || !IsWindow(window_)) {
            window_ = find_main_window();
        }
        return window_ != nullptr;
    }

    std::string click_repaint(int x, int y, double ms) {
        const RECT area = client_on_screen(window_);
        constexpr int kSide = 32;
        ScreenArea capture(kSide, kSide);
        move_to(window_, x, y);
        const auto before = capture.read(area.left + x - kSide / 2, area.top + y - kSide / 2);
        // From the press: the page repaints on pointerdown.
        const auto start = Clock::now();
        send_mouse(MOUSEEVENTF_LEFTDOWN);
        const bool changed = poll(
            [&] {
                return capture.read(area.left + x - kSide / 2, area.top + y - kSide / 2) != before;
            },
            ms, 1);
        const double elapsed = milliseconds_since(start);
        send_mouse(MOUSEEVENTF_LEFTUP);
        return changed ? "ok " + fixed(elapsed) : "error nothing was repainted";
    }

    std::string frames(int x, int y, double seconds) {
        const RECT area = client_on_screen(window_);
        constexpr int kSide = 32;
        ScreenArea capture(kSide, kSide);
        auto last = capture.read(area.left + x, area.top + y);
        int changes = 0;
        const auto start = Clock::now();
        while (milliseconds_since(start) < seconds * 1000) {
            auto now = capture.read(area.left + x, area.top + y);
            if (now != last) {
                ++changes;
                last = std::move(now);
            }
            Sleep(1);
        }
        return "ok " + fixed(changes / seconds);
    }

    std::string start_painted(const std::string& exe, const std::string& arguments, double ms) {
        const auto wide = [](const std::string& text) {
            auto converted = quivo::win::to_wide(text);
            return converted ? std::move(converted).value() : std::wstring();
        };
        const auto start = Clock::now();
        auto child = quivo::driver::Child::start(quivo::driver::windows_path(wide(exe)), {},
                                                 std::nullopt, wide(arguments));
        if (!child) {
            return "error cannot start " + exe;
        }
        HWND shown = nullptr;
        const bool painted = poll(
            [&] {
                if (shown == nullptr) {
                    const auto windows = quivo::driver::top_level_windows(child->id(), true);
                    shown = windows.empty() ? nullptr : windows.front();
                }
                return shown != nullptr && client_shows_content(shown);
            },
            ms, 5);
        const double elapsed = milliseconds_since(start);
        if (shown != nullptr) {
            PostMessageW(shown, WM_CLOSE, 0, 0);
        }
        child->wait_for_exit(20000);
        return painted ? "ok " + fixed(elapsed) : "error " + exe + " painted nothing";
    }

    HWND window_ = nullptr;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    SetProcessDPIAware();
    // The screenshots' encoder is a COM object.
    // OLE for the drags of files.
    const quivo::win::ComApartment com(quivo::win::ComApartment::Kind::ole);
    Driver driver;
    if (argc > 1) {
        std::string line;
        for (int i = 1; i < argc; ++i) {
            line += (i > 1 ? " " : "") + quivo::driver::to_utf8(argv[i]);
        }
        const std::string answer = driver.run(line);
        std::printf("%s\n", answer.c_str());
        return answer.starts_with("ok") ? 0 : 1;
    }
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, stdin) != nullptr) {
        std::string line(buffer);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.pop_back();
        }
        if (line == "quit") {
            break;
        }
        if (line.empty()) {
            continue;
        }
        std::printf("%s\n", driver.run(line).c_str());
        std::fflush(stdout);
    }
    return 0;
}
