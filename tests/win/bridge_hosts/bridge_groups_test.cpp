// The window, webview, app and path groups in a real window with a web view of the stand-in
// runtime: each call is played as a page's request to the call scheme, and its answer is
// compared with what the test reads from Win32 for the same window, also after the test
// resizes, moves, maximises and retitles it. Pages of other origins are refused.
#include <windows.h>

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bridge/bridge_names.h"
#include "core/config/product_identity.h"
#include "core/content/embedded_content.h"
#include "runtime_test_support.h"
#include "win/app/shell_bridge_hosts.h"
#include "win/base/wide_text.h"
#include "win/hookup/shell_page_bridge.h"
#include "win/hookup/web_view_hookup.h"
#include "win/web_view/web_view.h"
#include "win/webview2/webview2_loader.h"
#include "win/window/dark_mode.h"
#include "win/window/window_registry.h"
#include "win/window/window_scale.h"

namespace quivo::test {
namespace {

constexpr std::string_view kKey = "0123456789abcdefghij";

// A quoted log text (C escapes) back to its bytes.
std::string unquoted(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes.push_back(text[i]);
            continue;
        }
        const char escaped = text[++i];
        switch (escaped) {
            case 'n':
                bytes.push_back('\n');
                break;
            case 'r':
                bytes.push_back('\r');
                break;
            case 't':
                bytes.push_back('\t');
                break;
            case 'x':
                bytes.push_back(
                    static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16)));
                i += 2;
                break;
            default:
                bytes.push_back(escaped);
        }
    }
    return bytes;
}

struct Answer {
    int status = 0;
    nlohmann::json body;
};

class BridgeGroupsTest : public StandInRuntimeFixture {
  protected:
    static void SetUpTestSuite() {
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }

    void SetUp() override {
        StandInRuntimeFixture::SetUp();
        context_ = build_shell_context(embedded_content());
        surroundings_.version = win::read_system_version();
        surroundings_.dark_mode_supported = supports_dark_mode(surroundings_.version);
        surroundings_.loop = &loop_;

        // The page bridge as the shell sets it up, over this test's windows.
        auto bridge = win::ShellPageBridge::set_up(context_, std::string(kKey), hosts_.groups());
        ASSERT_TRUE(bridge) << bridge.error().describe();
        bridge_ = std::move(bridge).value();

        const WindowEntry& entry = context_.config.windows.at(0);
        auto created = win::MainWindow::create(entry, context_.default_window_icon, surroundings_,
                                               [](const std::string&) {});
        ASSERT_TRUE(created) << created.error().describe();
        std::unique_ptr<win::MainWindow> window = std::move(created).value();
        window_ = window->handle();
        const win::Status hosted = window->host_web_view([&](win::MainWindow& host) {
            win::WebViewSettings settings = win::web_view_settings(
                entry, with_scheme_words("http://{content}.localhost/"), std::nullopt,
                {[](PageLoadStage, const std::string&) {}, [](const FileDragEvent&) {}});
            settings.install_hookup =
                win::hookup_installer(win::shell_web_view_hookup(context_, entry, bridge_));
            auto made = win::WebView::create(host, settings, {true, surroundings_.version});
            if (!made) {
                return Result<std::unique_ptr<win::HostedWebView>>(made.error());
            }
            return Result<std::unique_ptr<win::HostedWebView>>(std::move(made).value());
        });
        ASSERT_TRUE(hosted) << hosted.error().describe();
        windows_.add(std::move(window));
    }

    void TearDown() override {
        windows_.remove("main");
        bridge_.reset();
        StandInRuntimeFixture::TearDown();
    }

    // Plays `name` with `payload` as a page of `origin` calls it, and waits for the answer.
    Answer call(const std::string& name, const nlohmann::json& payload = nullptr,
                const std::string& origin = with_scheme_words("http://{content}.localhost")) {
        const std::size_t answers_before = answer_lines().size();
        std::string encoded = name;
        encoded.replace(encoded.find(':'), 1, "%3A");
        // The runtime adds the Origin header of the calling document; every call has its id.
        static int calls = 0;
        const std::string body = payload.is_null() ? std::string() : payload.dump();
        const std::string line =
            with_scheme_words("resource http://{bridge}.localhost/") + encoded +
            " method=POST from=" + origin + "/ header=" + std::string(kKeyHeader) + ":" +
            std::string(kKey) + " header=" + std::string(kCallbackHeader) +
            ":1 header=" + std::string(kErrorCallbackHeader) +
            ":2 header=" + std::string(kLengthHeader) + ":" + std::to_string(body.size()) +
            " header=" + std::string(kCallIdHeader) + ":" + std::to_string(++calls) +
            " body=" + body;
        // This process's: runs of other tests have theirs on the same desktop.
        HWND dispatch = nullptr;
        while ((dispatch = FindWindowExW(HWND_MESSAGE, dispatch, L"QuivoTestRuntimeDispatch",
                                         nullptr)) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(dispatch, &owner);
            if (owner == GetCurrentProcessId()) {
                break;
            }
        }
        COPYDATASTRUCT data{0, static_cast<DWORD>(line.size()), const_cast<char*>(line.data())};
        EXPECT_TRUE(dispatch &&
                    SendMessageW(dispatch, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)));
        std::vector<std::string> answers;
        EXPECT_TRUE(pump_until([&] {
            answers = answer_lines();
            return answers.size() > answers_before;
        })) << name;
        if (answers.size() <= answers_before) {
            return {};
        }
        const std::string& answer = answers.back();
        Answer read;
        read.status = std::stoi(answer.substr(answer.find(" status=") + 8));
        const std::size_t value_at = answer.find(" body=");
        read.body = nlohmann::json::parse(unquoted(answer.substr(value_at + 6)), nullptr, false);
        return read;
    }

    // The value of a call that must succeed.
    nlohmann::json value(const std::string& name, const nlohmann::json& payload = nullptr) {
        const Answer answer = call(name, payload);
        EXPECT_EQ(answer.status, 200) << name << " " << answer.body.dump();
        return answer.body;
    }

    std::vector<std::string> answer_lines() const {
        std::vector<std::string> lines;
        for (std::string& line : log()) {
            if (line.starts_with(
                    with_scheme_words("answer resource \"http://{bridge}.localhost/"))) {
                lines.push_back(std::move(line));
            }
        }
        return lines;
    }

    static void pump() {
        pump_until([] { return false; }, 50);
    }

    ShellContext context_;
    win::WindowSurroundings surroundings_;
    win::LoopControl loop_;
    win::WindowRegistry windows_;
    win::ShellBridgeHosts hosts_{windows_};
    std::shared_ptr<win::ShellPageBridge> bridge_;
    HWND window_ = nullptr;
};

nlohmann::json point(LONG x, LONG y) {
    return {{"x", x}, {"y", y}};
}
nlohmann::json size(LONG width, LONG height) {
    return {{"width", width}, {"height", height}};
}

nlohmann::json monitor_json(HMONITOR monitor) {
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    EXPECT_TRUE(GetMonitorInfoW(monitor, &info));
    const RECT& r = info.rcMonitor;
    const RECT& w = info.rcWork;
    return {
        {"name", win::to_utf8(info.szDevice).value()},
        {"position", point(r.left, r.top)},
        {"size", size(r.right - r.left, r.bottom - r.top)},
        {"work_area",
         {{"position", point(w.left, w.top)}, {"size", size(w.right - w.left, w.bottom - w.top)}}},
        {"scale_factor", win::monitor_dpi(monitor) / 96.0}};
}

TEST_F(BridgeGroupsTest, WindowAnswersFollowTheRealWindow) {
    const auto check_geometry = [&](const char* when) {
        SCOPED_TRACE(when);
        RECT outer{};
        RECT client{};
        POINT origin{};
        GetWindowRect(window_, &outer);
        GetClientRect(window_, &client);
        ClientToScreen(window_, &origin);
        EXPECT_EQ(value("window:outer_position"), point(outer.left, outer.top));
        EXPECT_EQ(value("window:outer_size"),
                  size(outer.right - outer.left, outer.bottom - outer.top));
        EXPECT_EQ(value("window:inner_position", {{"label", "main"}}), point(origin.x, origin.y));
        EXPECT_EQ(value("window:inner_size"), size(client.right, client.bottom));
        EXPECT_EQ(value("window:is_maximized"), IsZoomed(window_) != FALSE);
        EXPECT_EQ(value("window:is_minimized"), IsIconic(window_) != FALSE);
    };
    check_geometry("as created");
    EXPECT_EQ(value("window:list_windows"), nlohmann::json({"main"}));
    EXPECT_EQ(value("window:title"), "Quivo");
    EXPECT_EQ(value("window:scale_factor"), win::window_dpi(window_) / 96.0);
    EXPECT_EQ(value("window:theme"),
              windows_.find("main")->theme() == ColourTheme::dark ? "dark" : "light");
    EXPECT_EQ(value("window:is_visible"), true);
    EXPECT_EQ(value("window:is_enabled"), true);
    SetForegroundWindow(window_);
    pump();
    EXPECT_EQ(value("window:is_focused"), GetForegroundWindow() == window_);
    // Another window takes the keyboard: ours is no longer focused.
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 200, 100, nullptr, nullptr, nullptr, nullptr);
    SetForegroundWindow(other);
    pump();
    EXPECT_EQ(GetForegroundWindow(), other);
    EXPECT_EQ(value("window:is_focused"), false);
    DestroyWindow(other);
    EXPECT_EQ(value("window:is_decorated"), true);
    EXPECT_EQ(value("window:is_resizable"), true);
    EXPECT_EQ(value("window:is_maximizable"), true);
    EXPECT_EQ(value("window:is_minimizable"), true);
    EXPECT_EQ(value("window:is_closable"), true);
    EXPECT_EQ(value("window:is_always_on_top"), false);
    EXPECT_EQ(value("window:is_fullscreen"), false);

    SetWindowPos(window_, nullptr, 40, 30, 1100, 760, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(window_, L"Квиво — окно");
    pump();
    check_geometry("moved and resized");
    EXPECT_EQ(value("window:title"), "Квиво — окно");

    EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SetWindowLongPtrW(window_, GWL_STYLE,
                      GetWindowLongPtrW(window_, GWL_STYLE) & ~LONG_PTR{WS_MAXIMIZEBOX});
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EnableWindow(window_, FALSE);
    EXPECT_EQ(value("window:is_closable"), false);
    EXPECT_EQ(value("window:is_maximizable"), false);
    EXPECT_EQ(value("window:is_always_on_top"), true);
    EXPECT_EQ(value("window:is_enabled"), false);
    EnableWindow(window_, TRUE);
    SetWindowLongPtrW(window_, GWL_STYLE,
                      GetWindowLongPtrW(window_, GWL_STYLE) | LONG_PTR{WS_MAXIMIZEBOX});

    // The page's toggle maximises the window and restores it.
    EXPECT_EQ(value("window:toggle_maximize"), nullptr);
    pump();
    EXPECT_TRUE(IsZoomed(window_));
    check_geometry("maximised by the page");
    EXPECT_EQ(value("window:toggle_maximize"), nullptr);
    pump();
    EXPECT_FALSE(IsZoomed(window_));
    ShowWindow(window_, SW_MINIMIZE);
    pump();
    check_geometry("minimised by the test");
    ShowWindow(window_, SW_RESTORE);
}

TEST_F(BridgeGroupsTest, DestroyAnswersAndThenTheWindowGoesPastAnyVeto) {
    int close_requests = 0;
    const win::WindowSubscription vetoing =
        windows_.find("main")->subscribe([&](WindowEvent& event) {
            if (auto* close = std::get_if<WindowCloseRequested>(&event)) {
                ++close_requests;
                close->vetoed = true;
            }
        });
    PostMessageW(window_, WM_CLOSE, 0, 0);
    pump();
    ASSERT_TRUE(IsWindow(window_)) << "a close request is vetoed";
    EXPECT_EQ(value("window:destroy"), nullptr);
    EXPECT_TRUE(pump_until([&] { return !IsWindow(window_); }));
    EXPECT_EQ(close_requests, 1) << "destroying asks no listener";
}

TEST_F(BridgeGroupsTest, MonitorsAndCursorMatchWin32) {
    std::vector<HMONITOR> handles;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT*, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<HMONITOR>*>(found)->push_back(monitor);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&handles));
    ASSERT_FALSE(handles.empty());
    nlohmann::json all = nlohmann::json::array();
    for (HMONITOR handle : handles) {
        all.push_back(monitor_json(handle));
    }
    EXPECT_EQ(value("window:available_monitors"), all);
    EXPECT_EQ(value("window:primary_monitor"),
              monitor_json(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)));
    EXPECT_EQ(value("window:current_monitor"),
              monitor_json(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST)));
    EXPECT_EQ(value("window:monitor_from_point", {{"x", 5}, {"y", 5.5}}),
              monitor_json(MonitorFromPoint({5, 5}, MONITOR_DEFAULTTONULL)));
    EXPECT_EQ(value("window:monitor_from_point", {{"x", -100000}, {"y", -100000}}), nullptr);

    SetCursorPos(17, 23);
    POINT cursor{};
    GetCursorPos(&cursor);
    EXPECT_EQ(value("window:cursor_position"), point(cursor.x, cursor.y));
}

TEST_F(BridgeGroupsTest, WebViewAppAndPathAnswersComeFromTheSystem) {
    RECT client{};
    GetClientRect(window_, &client);
    EXPECT_EQ(value("webview:list_webviews"),
              nlohmann::json::parse(R"([{"label":"main","window_label":"main"}])"));
    EXPECT_EQ(value("webview:webview_position"), point(0, 0));
    EXPECT_EQ(value("webview:webview_size"), size(client.right, client.bottom));
    SetWindowPos(window_, nullptr, 0, 0, 1000, 700, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    pump();
    GetClientRect(window_, &client);
    EXPECT_EQ(value("webview:webview_size", {{"label", "main"}}),
              size(client.right, client.bottom));
    EXPECT_EQ(value("webview:toggle_devtools"), false);
    EXPECT_FALSE(contains_line(log(), "ICoreWebView2.OpenDevToolsWindow()"));

    EXPECT_EQ(value("app:name"), "Quivo");
    EXPECT_EQ(value("app:version"), "1.0.1");
    EXPECT_EQ(value("app:identifier"), "io.korvanex.quivo.desktop");
    EXPECT_EQ(value("app:package_kind"), "none");
    LPWSTR version = nullptr;
    ASSERT_EQ(GetAvailableCoreWebView2BrowserVersionString(nullptr, &version), S_OK);
    EXPECT_EQ(value("app:runtime_version"), win::to_utf8(version).value());
    CoTaskMemFree(version);

    const auto known = [](REFKNOWNFOLDERID id) {
        PWSTR path = nullptr;
        EXPECT_EQ(SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path), S_OK);
        std::string text = win::to_utf8(path).value();
        CoTaskMemFree(path);
        return text;
    };
    const std::string local = known(FOLDERID_LocalAppData);
    const std::string roaming = known(FOLDERID_RoamingAppData);
    const std::string app = "\\io.korvanex.quivo.desktop";
    wchar_t temp[MAX_PATH + 1];
    std::wstring temp_path(temp, GetTempPathW(MAX_PATH + 1, temp));
    temp_path.pop_back();  // the system's trailing separator
    // Every folder a page can name, each against what the system says of it.
    const std::vector<std::pair<std::string, std::string>> folders = {
        {"local_app_data", local},
        {"roaming_app_data", roaming},
        {"app_data", roaming + app},
        {"app_local_data", local + app},
        {"app_config", roaming + app},
        {"app_cache", local + app},
        {"app_log", local + app + "\\logs"},
        {"documents", known(FOLDERID_Documents)},
        {"downloads", known(FOLDERID_Downloads)},
        {"desktop", known(FOLDERID_Desktop)},
        {"home", known(FOLDERID_Profile)},
        {"pictures", known(FOLDERID_Pictures)},
        {"music", known(FOLDERID_Music)},
        {"videos", known(FOLDERID_Videos)},
        {"temp", win::to_utf8(temp_path).value()},
        {"executable_folder", win::to_utf8(program_folder().wstring()).value()},
    };
    for (const auto& [name, path] : folders) {
        EXPECT_EQ(value("path:resolve_folder", {{"folder", name}}), path) << name;
    }
    wchar_t current[MAX_PATH + 1];
    std::wstring current_path(current, GetCurrentDirectoryW(MAX_PATH + 1, current));
    EXPECT_EQ(value("path:resolve", {{"paths", {"a", "..\\b"}}}),
              win::to_utf8(current_path).value() + "\\b");
    EXPECT_EQ(value("path:join", {{"paths", {"C:\\x", "y"}}}), "C:\\x\\y");
    EXPECT_EQ(value("path:normalize", {{"path", "\\\\srv\\share\\a\\..\\b"}}), "\\\\srv\\share\\b");
    EXPECT_EQ(value("path:dirname", {{"path", "C:\\x\\y.txt"}}), "C:\\x");
    EXPECT_EQ(value("path:extname", {{"path", "C:\\x\\y.txt"}}), ".txt");
    EXPECT_EQ(value("path:basename", {{"path", "C:\\x\\y.txt"}, {"ext", ".txt"}}), "y");
    EXPECT_EQ(value("path:is_absolute", {{"path", "\\\\?\\C:\\x"}}), true);

    // An application-level listener of this document, registered and removed.
    const nlohmann::json id = value("app:register_listener", {{"event", "theme"}, {"handler", 7}});
    EXPECT_TRUE(id.is_number_unsigned()) << id.dump();
    EXPECT_EQ(value("app:remove_listener", {{"event", "theme"}, {"id", id}}), nullptr);
}

TEST_F(BridgeGroupsTest, BadArgumentsAndRemotePagesGetErrors) {
    const Answer unknown = call("window:title", {{"label", "nowhere"}});
    EXPECT_EQ(unknown.status, 400);
    EXPECT_EQ(unknown.body, "no window is labelled \"nowhere\"");
    const Answer point_text = call("window:monitor_from_point", {{"x", "1"}, {"y", 2}});
    EXPECT_EQ(point_text.body, "invalid argument \"x\": expected a number");
    for (const char* name : {"window:title", "window:toggle_maximize", "webview:webview_size",
                             "app:runtime_version", "path:resolve_folder", "path:join"}) {
        const Answer refused = call(name, nullptr, "https://quivo.korvanex.io");
        EXPECT_EQ(refused.status, 400) << name;
        EXPECT_EQ(refused.body, "Command " + std::string(name) + " not allowed by ACL");
    }
    EXPECT_FALSE(IsZoomed(window_));
}

}  // namespace
}  // namespace quivo::test
