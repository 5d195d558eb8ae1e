// The main window in the test process: what it raises, how it rescales, closes and hosts its
// web view. Positions and sizes are physical pixels of Wine's virtual display.
#include "win/window/main_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "core/config/window_label.h"
#include "core/content/embedded_content.h"
#include "prefix_version.h"
#include "win/window/dark_mode.h"
#include "win/window/window_icon.h"
#include "win/window/window_registry.h"

namespace quivo::win {
namespace {

// Sets whether window contents show while dragging, for this session only (nothing is saved),
// and puts the previous value back.
class DragFullWindows {
  public:
    // The previous value is read before the new one is set, because the second call overwrites it.
    // The last argument of both calls is 0, so neither the user profile is written nor other
    // windows told.
    explicit DragFullWindows(bool on) {
        SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &previous_, 0);
        SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, on ? TRUE : FALSE, nullptr, 0);
    }
    ~DragFullWindows() { SystemParametersInfoW(SPI_SETDRAGFULLWINDOWS, previous_, nullptr, 0); }

  private:
    BOOL previous_ = FALSE;
};

// Fixture for windows built from the embedded configuration. Every window gets a pointer to
// `loop_` and a callback that captures the fixture, so it must be gone before the fixture is; the
// tests keep theirs as locals of the test body.
class MainWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Awareness has to be set before the process makes its first window. Without it the system
        // may scale coordinates on the window's behalf, and the pixel counts expected below would
        // no longer be physical ones.
        SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }

    void SetUp() override {
        context_ = build_shell_context(embedded_content());
        surroundings_.version = read_system_version();
        surroundings_.dark_mode_supported = supports_dark_mode(surroundings_.version);
        surroundings_.loop = &loop_;
    }

    // Returns null when creation fails, after recording the error as a non-fatal failure. Each
    // caller therefore follows with ASSERT_TRUE before it touches the window.
    std::unique_ptr<MainWindow> create(const WindowEntry& entry) {
        auto created = MainWindow::create(
            entry, context_.default_window_icon, surroundings_,
            [this](const std::string& label) { destroyed_labels_.push_back(label); });
        EXPECT_TRUE(created) << (created ? "" : created.error().describe());
        return created ? std::move(created).value() : nullptr;
    }

    const WindowEntry& main_entry() const { return context_.config.windows.at(0); }

    // Whether the system the prefix states (not what the shell read) has dark mode: only then
    // may a theme test be skipped.
    static bool prefix_has_dark_mode() {
        // A prefix that reports no version counts as having dark mode, so the theme tests run
        // there rather than being skipped unnoticed.
        const auto reported = test::prefix_reported_version();
        return !reported || supports_dark_mode(*reported);
    }

    // A client rectangle starts at 0,0, so its right and bottom edges are the width and height.
    static SIZE client_size(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        return {client.right, client.bottom};
    }

    static void pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    ShellContext context_;
    WindowSurroundings surroundings_;
    LoopControl loop_;
    std::vector<std::string> destroyed_labels_;
};

TEST_F(MainWindowTest, OpensTitledSizedShownAndWithTheDefaultIcon) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    const HWND handle = window->handle();
    wchar_t title[64] = {};
    GetWindowTextW(handle, title, 64);
    EXPECT_STREQ(title, L"Quivo");
    const SIZE client = client_size(handle);
    EXPECT_EQ(client.cx, 1280);
    EXPECT_EQ(client.cy, 820);
    EXPECT_TRUE(IsWindowVisible(handle));
    // The active window is tracked per thread, so this holds only because the test and the window
    // share one thread.
    EXPECT_EQ(GetActiveWindow(), handle);

    const auto small_icon =
        reinterpret_cast<HICON>(SendMessageW(handle, WM_GETICON, ICON_SMALL, 0));
    ASSERT_NE(small_icon, nullptr);
    ICONINFO info{};
    // GetIconInfo hands out copies of both bitmaps that belong to the caller, hence the two
    // DeleteObject calls further down. The icon itself stays the window's and is not destroyed
    // here.
    ASSERT_TRUE(GetIconInfo(small_icon, &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 16);
    EXPECT_EQ(colour.bmHeight, 16);
    EXPECT_EQ(colour.bmBitsPixel, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    // Only the small icon is set on the window; asking for the big one answers 0.
    EXPECT_EQ(SendMessageW(handle, WM_GETICON, ICON_BIG, 0), 0);

    // The class paints nothing itself and shows no class icon.
    wchar_t class_name[64] = {};
    // The class name is taken from the live window, so the test does not depend on how the class
    // is named.
    GetClassNameW(handle, class_name, 64);
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), class_name, &window_class));
    EXPECT_EQ(window_class.style, static_cast<UINT>(CS_HREDRAW | CS_VREDRAW | CS_OWNDC));
    EXPECT_EQ(window_class.hIcon, nullptr);
    EXPECT_EQ(window_class.hCursor, nullptr);
    EXPECT_EQ(window_class.hbrBackground, nullptr);
}

TEST_F(MainWindowTest, RaisesResizedAndMovedNotifications) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    std::vector<WindowEvent> events;
    const WindowSubscription listening =
        window->subscribe([&events](WindowEvent& event) { events.push_back(event); });

    // The size given here is the outer one, 1100 x 900 with frame and caption, while the resize
    // event carries the client area. That is why the expected size is measured afterwards instead
    // of written down.
    SetWindowPos(window->handle(), nullptr, 40, 50, 1100, 900, SWP_NOZORDER | SWP_NOACTIVATE);
    const SIZE client = client_size(window->handle());
    bool resized = false;
    bool moved = false;
    // Each flag is overwritten by later events of its kind, so the last resize and the last move
    // decide. Intermediate notifications with other values do no harm.
    for (auto& event : events) {
        if (auto* r = std::get_if<WindowResized>(&event)) {
            resized = r->client == PhysicalSize{static_cast<std::uint32_t>(client.cx),
                                                static_cast<std::uint32_t>(client.cy)};
        }
        if (auto* m = std::get_if<WindowMoved>(&event)) {
            moved = m->position == PhysicalPoint{40, 50};
        }
    }
    EXPECT_TRUE(resized);
    EXPECT_TRUE(moved);

    ShowWindow(window->handle(), SW_MAXIMIZE);
    EXPECT_TRUE(window->is_maximized());
    ShowWindow(window->handle(), SW_RESTORE);
    EXPECT_FALSE(window->is_maximized());
}

TEST_F(MainWindowTest, AVetoedCloseKeepsTheWindowAndAnAcceptedOneDestroysIt) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    const HWND handle = window->handle();
    // The listener captures this by reference, so one subscription can refuse the first close and
    // accept the second.
    bool veto = true;
    std::vector<std::string> seen;
    const WindowSubscription listening = window->subscribe([&](WindowEvent& event) {
        if (auto* close = std::get_if<WindowCloseRequested>(&event)) {
            seen.push_back("close requested");
            // The listener answers by writing into the event itself. Listeners receive it by
            // non-const reference, and the window reads `vetoed` once they have been called.
            close->vetoed = veto;
        } else if (std::holds_alternative<WindowDestroyed>(event)) {
            seen.push_back("destroyed");
        }
    });

    // SendMessageW to a window of the same thread returns only after the message is handled, so
    // the outcome can be checked at once without a message loop.
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(handle));
    EXPECT_TRUE(destroyed_labels_.empty());

    veto = false;
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    // Both closes ask first, but only the accepted one goes on to destruction. A veto therefore
    // leaves one entry, and the second close adds two.
    EXPECT_EQ(seen, (std::vector<std::string>{"close requested", "close requested", "destroyed"}));
    EXPECT_EQ(destroyed_labels_, std::vector<std::string>{"main"});
    // The MainWindow object outlives its system window; from then on its handle reads as null.
    EXPECT_EQ(window->handle(), nullptr);
}

TEST_F(MainWindowTest, RescalesOnADpiChangeAndKeepsTheLogicalSize) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    std::vector<WindowScaleFactorChanged> changes;
    const WindowSubscription listening = window->subscribe([&changes](WindowEvent& event) {
        if (auto* change = std::get_if<WindowScaleFactorChanged>(&event)) {
            changes.push_back(*change);
        }
    });
    // With live dragging on, a scale change resizes the client area to keep its logical size. With
    // it off the physical size stays, as the next test shows, so the setting is fixed here instead
    // of taken from the session.
    const DragFullWindows live_dragging(true);

    // 125 %: the rescaled window still fits the virtual display (a window never grows beyond
    // the screen's maximum tracking size).
    RECT suggested{100, 60, 100 + 1616, 60 + 1056};
    // Both halves of the WPARAM carry the new DPI, and 120 / 96 gives 1.25. The client area
    // follows as 1280 x 1.25 = 1600 and 820 x 1.25 = 1025.
    EXPECT_EQ(SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                           reinterpret_cast<LPARAM>(&suggested)),
              0);
    // This one is fatal because the following lines index the first change.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_DOUBLE_EQ(changes[0].scale, 1.25);
    EXPECT_EQ(changes[0].client, (PhysicalSize{1600, 1025}));
    EXPECT_DOUBLE_EQ(window->scale_factor(), 1.25);
    SIZE client = client_size(window->handle());
    EXPECT_EQ(client.cx, 1600);
    EXPECT_EQ(client.cy, 1025);
    RECT placed{};
    GetWindowRect(window->handle(), &placed);
    EXPECT_EQ(placed.left, 100);  // the suggested corner; not dragging
    EXPECT_EQ(placed.top, 60);

    // The same DPI again changes nothing and raises nothing.
    SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(changes.size(), 1u);

    // Back to 100 %: the logical size is kept.
    SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
    // The suggested rectangle is still the 1616 x 1056 one meant for 125 %, yet the client area
    // returns to 1280 x 820. The size thus comes from the logical size, not from the rectangle.
    client = client_size(window->handle());
    EXPECT_EQ(client.cx, 1280);
    EXPECT_EQ(client.cy, 820);
}

TEST_F(MainWindowTest, DpiChangeKeepsThePhysicalSizeWithoutLiveDraggingAndTakesAListenersSize) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    RECT suggested{10, 10, 1000, 800};

    {
        // The inner block ends this override before the second half of the test sets the opposite
        // one, so the two never overlap.
        const DragFullWindows no_live_dragging(false);
        SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(120, 120),
                     reinterpret_cast<LPARAM>(&suggested));
    }
    SIZE client = client_size(window->handle());
    EXPECT_EQ(client.cx, 1280);
    EXPECT_EQ(client.cy, 820);
    // The scale still moves to 1.25 although no pixel changed, so the logical size is now smaller:
    // 1280 / 1.25 = 1024 wide and 820 / 1.25 = 656 high.
    EXPECT_DOUBLE_EQ(window->scale_factor(), 1.25);

    // A listener may choose the size.
    const DragFullWindows live_dragging(true);
    WindowSubscription choosing = window->subscribe([](WindowEvent& event) {
        if (auto* change = std::get_if<WindowScaleFactorChanged>(&event)) {
            // The client size in the event is a proposal that the window applies after its
            // listeners have run. 1000 x 700 differs from both the 1024 x 656 that scaling gives
            // and the 990 x 790 outer size suggested below, so only the listener can be its
            // source.
            change->client = {1000, 700};
        }
    });
    SendMessageW(window->handle(), WM_DPICHANGED, MAKEWPARAM(96, 96),
                 reinterpret_cast<LPARAM>(&suggested));
    client = client_size(window->handle());
    EXPECT_EQ(client.cx, 1000);
    EXPECT_EQ(client.cy, 700);
    choosing.cancel();
}

TEST_F(MainWindowTest, AWindowWithAMenuBarKeepsItsClientSizeAndMinimumAcrossAScaleChange) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    const HWND handle = window->handle();
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 1, L"&File");
    AppendMenuW(bar, MF_STRING, 2, L"&Help");
    ASSERT_TRUE(SetMenu(handle, bar));
    // Measured after the menu is attached, because the bar takes its height out of the client
    // area. The configured 820 would be the wrong base for the comparison.
    const SIZE before = client_size(handle);
    const DragFullWindows live_dragging(true);

    RECT suggested{100, 60, 100 + 1616, 60 + 1100};
    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(120, 120), reinterpret_cast<LPARAM>(&suggested));
    SIZE client = client_size(handle);
    EXPECT_EQ(client.cx, std::lround(before.cx * 1.25));
    EXPECT_EQ(client.cy, std::lround(before.cy * 1.25));  // the bar does not come out of it

    // The smallest client area the user can drag to is the minimum, with the bar above it.
    const auto smallest_client = [&] {
        MINMAXINFO info{};
        SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        RECT outer{};
        GetWindowRect(handle, &outer);
        const SIZE now = client_size(handle);
        return SIZE{info.ptMinTrackSize.x - (outer.right - outer.left - now.cx),
                    info.ptMinTrackSize.y - (outer.bottom - outer.top - now.cy)};
    };
    SIZE minimum = smallest_client();
    // The minimum is kept in logical units and scaled with the window: 960 x 1.25 = 1200 and 640 x
    // 1.25 = 800. At 96 DPI below, it reads 960 x 640 again.
    EXPECT_EQ(minimum.cx, 1200);
    EXPECT_EQ(minimum.cy, 800);

    SendMessageW(handle, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    client = client_size(handle);
    EXPECT_EQ(client.cx, before.cx);
    EXPECT_EQ(client.cy, before.cy);
    minimum = smallest_client();
    EXPECT_EQ(minimum.cx, 960);
    EXPECT_EQ(minimum.cy, 640);
    // A menu attached to a window is destroyed along with it. Detaching it first leaves the test
    // as the sole owner, so the bar is freed exactly once.
    SetMenu(handle, nullptr);
    DestroyMenu(bar);
}

// A minimum on one axis holds by itself; the other axis keeps the system's smallest size.
TEST_F(MainWindowTest, AMinimumOnOneAxisAloneIsApplied) {
    struct Case {
        const char* what;
        std::optional<double> min_width;
        std::optional<double> min_height;
    };
    const Case cases[] = {{"width only", 900.0, std::nullopt},
                          {"height only", std::nullopt, 600.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowEntry entry = main_entry();
        // Both minimums are overwritten, the absent one with nullopt, so that no minimum from the
        // configuration remains on the axis that should have none.
        entry.min_width = c.min_width;
        entry.min_height = c.min_height;
        auto window = create(entry);
        ASSERT_TRUE(window);
        const HWND handle = window->handle();
        MINMAXINFO info{};
        SendMessageW(handle, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        RECT outer{};
        GetWindowRect(handle, &outer);
        const SIZE now = client_size(handle);
        const LONG smallest_width = info.ptMinTrackSize.x - (outer.right - outer.left - now.cx);
        const LONG smallest_height = info.ptMinTrackSize.y - (outer.bottom - outer.top - now.cy);
        const double scale = GetDpiForWindow(handle) / 96.0;
        if (c.min_width) {
            EXPECT_EQ(smallest_width, std::lround(*c.min_width * scale));
            // The system's own smallest size varies, so the free axis is only required to stay
            // below the value the other case would set.
            EXPECT_LT(smallest_height, std::lround(600 * scale));
        } else {
            EXPECT_EQ(smallest_height, std::lround(*c.min_height * scale));
            EXPECT_LT(smallest_width, std::lround(900 * scale));
        }
        DestroyWindow(handle);
    }
}

TEST_F(MainWindowTest, ExplicitThemesSwitchAndNotifyOnlyOnAChange) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    std::vector<ColourTheme> themes;
    const WindowSubscription listening = window->subscribe([&themes](WindowEvent& event) {
        if (auto* changed = std::get_if<WindowThemeChanged>(&event)) {
            themes.push_back(changed->theme);
        }
    });
    // Without dark mode a request for dark resolves to light, and since the theme does not change
    // no event is raised. This is checked before the test skips the rest.
    if (!prefix_has_dark_mode()) {
        window->set_theme(ColourTheme::dark);
        EXPECT_EQ(window->theme(), ColourTheme::light);
        EXPECT_TRUE(themes.empty());
        GTEST_SKIP() << "the prefix reports a system without dark mode";
    }
    ASSERT_TRUE(surroundings_.dark_mode_supported)
        << "the prefix reports Windows 10 " << test::prefix_reported_version()->build
        << ", which has dark mode";
    // Wine has no theme value in the registry and no export 132: the system theme is light.
    EXPECT_EQ(window->theme(), ColourTheme::light);
    window->set_theme(ColourTheme::dark);
    EXPECT_EQ(window->theme(), ColourTheme::dark);
    window->set_theme(ColourTheme::dark);
    window->set_application_theme(ColourTheme::light);  // the window's own choice wins
    EXPECT_EQ(window->theme(), ColourTheme::dark);
    window->set_theme(std::nullopt);  // now the application's
    EXPECT_EQ(window->theme(), ColourTheme::light);
    // Of the four calls only two change the resulting theme: the first switch to dark, and
    // dropping the window's own choice, which uncovers the application's light. Repeating dark and
    // setting the application theme underneath it stay silent.
    EXPECT_EQ(themes, (std::vector<ColourTheme>{ColourTheme::dark, ColourTheme::light}));
}

// Stands in for a real web view and makes its release visible by logging from the destructor. It
// keeps a reference, so the log must exist until the window has let go of the web view.
struct RecordingWebView : HostedWebView {
    explicit RecordingWebView(std::vector<std::string>& log) : log_(log) {}
    ~RecordingWebView() override { log_.push_back("web view released"); }
    std::vector<std::string>& log_;
};

TEST_F(MainWindowTest, HostsTheWebViewUntilTheWindowIsDestroyed) {
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    std::vector<std::string> log;
    const WindowSubscription listening = window->subscribe([&log](WindowEvent& event) {
        if (std::holds_alternative<WindowDestroyed>(event)) {
            log.push_back("destroyed");
        }
    });
    HWND seen_visible = nullptr;
    // The callback that makes the web view runs inside this call, so what it captured can be
    // checked straight afterwards.
    const Status hosted = window->host_web_view([&](MainWindow& host) {
        seen_visible = IsWindowVisible(host.handle()) ? host.handle() : nullptr;
        return Result<std::unique_ptr<HostedWebView>>(std::make_unique<RecordingWebView>(log));
    });
    ASSERT_TRUE(hosted);
    EXPECT_EQ(seen_visible, window->handle());  // shown before the web view is made
    ASSERT_NE(window->web_view(), nullptr);
    DestroyWindow(window->handle());
    // Listeners hear of the destruction while the web view still exists; it is released only after
    // them.
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed", "web view released"}));

    auto second = create(main_entry());
    ASSERT_TRUE(second);
    const Status failed = second->host_web_view([](MainWindow&) {
        return Result<std::unique_ptr<HostedWebView>>(Error::message("no runtime"));
    });
    ASSERT_FALSE(failed);
    // The callback's error comes back unchanged, and the window stays open without a web view.
    EXPECT_EQ(failed.error().text(), "no runtime");
    EXPECT_EQ(second->web_view(), nullptr);

    // Dropping a window that never made it into the registry tells nobody.
    const HWND handle = second->handle();
    // The first window has already reported its label here, which would hide whether the second
    // one does.
    destroyed_labels_.clear();
    second.reset();
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(destroyed_labels_.empty());
}

TEST_F(MainWindowTest, RegistryRefusesBadAndDuplicateLabelsAndEmptiesOnDestroy) {
    WindowRegistry registry;
    // The space makes this label invalid.
    const Status bad = registry.check_new_label("main window");
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().text(), kInvalidWindowLabelMessage);
    ASSERT_TRUE(registry.check_new_label("main"));

    auto created =
        MainWindow::create(main_entry(), context_.default_window_icon, surroundings_,
                           [&registry](const std::string& label) { registry.remove(label); });
    ASSERT_TRUE(created);
    // The raw handle is taken before ownership moves to the registry. It is also the only thing
    // left to check with once the close has removed the window object.
    const HWND handle = created.value()->handle();
    registry.add(std::move(created).value());
    const Status duplicate = registry.check_new_label("main");
    ASSERT_FALSE(duplicate);
    EXPECT_EQ(duplicate.error().text(), "a window with label `main` already exists");

    SendMessageW(handle, WM_CLOSE, 0, 0);  // the window removes itself on its way out
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_TRUE(registry.empty());
    EXPECT_FALSE(loop_.fatal_error());
}

TEST_F(MainWindowTest, RefusesAMalformedIcon) {
    const std::vector<std::uint8_t> three_bytes{1, 2, 3};
    // One pixel of RGBA needs four bytes, so three cannot fill a 1 x 1 icon.
    WindowIcon icon{1, 1, three_bytes};
    auto created = MainWindow::create(main_entry(), icon, surroundings_, nullptr);
    ASSERT_TRUE(created);  // the window opens, without a small icon
    EXPECT_EQ(SendMessageW(created.value()->handle(), WM_GETICON, ICON_SMALL, 0), 0);
}

}  // namespace
}  // namespace quivo::win

namespace quivo::win {
namespace {

// Changes the user's theme settings, so it runs only in a prefix of its own (the scenario script
// sets QUIVO_OWN_PREFIX); elsewhere it is skipped.
class SystemThemeTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // With no buffer the call returns the size needed, including the terminator, so a variable
        // with a value never yields 0.
        if (GetEnvironmentVariableW(L"QUIVO_OWN_PREFIX", nullptr, 0) == 0) {
            GTEST_SKIP() << "changes the prefix's theme settings";
        }
        // Runs after the first check, so a skipped test builds no shell context, and before the
        // assertion below, which reads what it fills in.
        MainWindowTest::SetUp();
        if (!prefix_has_dark_mode()) {
            GTEST_SKIP() << "the prefix reports a system without dark mode";
        }
        ASSERT_TRUE(surroundings_.dark_mode_supported)
            << "the prefix reports a system with dark mode";
    }

    // Writes 0 for dark applications and 1 for light ones. The write alone does not tell an open
    // window, so the tests send the announcement separately.
    static void set_apps_use_light_theme(DWORD value) {
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER,
                            L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                            L"AppsUseLightTheme", REG_DWORD, &value, sizeof value),
            ERROR_SUCCESS);
    }

    static void announce_setting_change(HWND window) {
        SendMessageW(window, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"ImmersiveColorSet"));
    }
};

TEST_F(SystemThemeTest, FollowsTheSystemThemeWhileOpen) {
    // Written before the window exists, so the theme it opens with already comes from the system
    // setting.
    set_apps_use_light_theme(0);
    auto window = create(main_entry());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->theme(), ColourTheme::dark);
    std::vector<ColourTheme> themes;
    const WindowSubscription listening = window->subscribe([&themes](WindowEvent& event) {
        if (auto* changed = std::get_if<WindowThemeChanged>(&event)) {
            themes.push_back(changed->theme);
        }
    });

    set_apps_use_light_theme(1);
    announce_setting_change(window->handle());
    EXPECT_EQ(window->theme(), ColourTheme::light);
    announce_setting_change(window->handle());  // no change, no notification
    set_apps_use_light_theme(0);
    announce_setting_change(window->handle());
    EXPECT_EQ(window->theme(), ColourTheme::dark);
    EXPECT_EQ(themes, (std::vector<ColourTheme>{ColourTheme::light, ColourTheme::dark}));

    // A window with a theme of its own does not follow the system.
    window->set_theme(ColourTheme::dark);
    set_apps_use_light_theme(1);
    announce_setting_change(window->handle());
    EXPECT_EQ(window->theme(), ColourTheme::dark);
}

}  // namespace
}  // namespace quivo::win
