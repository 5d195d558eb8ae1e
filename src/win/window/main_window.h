// The shell's native top-level window: created from a window entry, centred, themed and shown,
// then given its web view through the hosting hook. It raises its notifications as one event
// stream (core/window/window_events.h) and tells its owner when the native window is gone.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/config/shell_config.h"
#include "core/config/system_version.h"
#include "core/window/window_geometry.h"
#include "win/base/loop_control.h"
#include "win/base/system_error.h"
#include "win/base/unique_handle.h"
#include "win/com/com_apartment.h"
#include "win/window/window_listeners.h"

namespace quivo::win {

// What a window hosts over its client area: owned by the window and released when the native
// window is destroyed, after the destroyed notification.
class HostedWebView {
  public:
    virtual ~HostedWebView() = default;

    // Where the web view lies in the window's client area, physical pixels.
    virtual Result<PixelRect> bounds() const {
        return Error::message("the window hosts no web view runtime");
    }
    // The version text the runtime reports for the web view's environment.
    virtual Result<std::string> runtime_version() const {
        return Error::message("the window hosts no web view runtime");
    }

    // A listener of the window made for the web view (the page bridge's): it hears the window
    // for as long as the web view is hosted.
    WindowSubscription window_listener;
};

class MainWindow;
// Creates the web view inside a shown window. The window keeps what it returns.
using WebViewFactory = std::function<Result<std::unique_ptr<HostedWebView>>(MainWindow&)>;

// What all windows of the process share.
struct WindowSurroundings {
    SystemVersion version;
    bool dark_mode_supported = false;
    std::optional<ColourTheme> application_theme;
    LoopControl* loop = nullptr;  // receives failures raised inside the window procedure
};

class MainWindow {
  public:
    // Told the window's label once the native window is gone; may delete the window object.
    using DestroyedHandler = std::function<void(const std::string& label)>;

    // Builds the native window for the entry, applies theme, icon and taskbar tab and shows it.
    // Fails with "failed to create window" and the system's reason.
    static Result<std::unique_ptr<MainWindow>> create(const WindowEntry& entry,
                                                      const WindowIcon& icon,
                                                      const WindowSurroundings& surroundings,
                                                      DestroyedHandler on_destroyed);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // Asks for an internal paint and creates the web view with the factory (none: the window
    // stays without one). On failure the window keeps no web view; the caller drops it.
    Status host_web_view(const WebViewFactory& factory);

    HWND handle() const { return window_; }
    const std::string& label() const { return label_; }
    ColourTheme theme() const;
    double scale_factor() const;
    bool is_maximized() const;
    bool is_minimized() const;
    bool is_fullscreen() const;
    // Whether the window shows the native frame and caption.
    bool is_decorated() const;
    HostedWebView* web_view() const { return web_view_.get(); }

    // Adds a listener of the window's events; it stays until the subscription goes.
    [[nodiscard]] WindowSubscription subscribe(WindowListener listener) {
        return listeners_.subscribe(std::move(listener));
    }

    // Destroys the window from its own next message, without a close request, so that a caller
    // inside an event of the web view's runtime returns first.
    Status destroy_later();

    // An explicit theme for this window (none: follow the application, then the system). The
    // caption repaints at once; a change raises the theme notification.
    void set_theme(std::optional<ColourTheme> theme);
    // The application-wide preference, as the application passes it to each window.
    void set_application_theme(std::optional<ColourTheme> theme);

  private:
    struct State {
        double scale = 1.0;
        ColourTheme theme = ColourTheme::light;
        std::optional<ColourTheme> preferred_theme;
        std::optional<ColourTheme> application_theme;
        SizeConstraints constraints;
        std::optional<Rgba> background;
        bool decorated = true;
        bool maximized = false;
        bool minimized = false;
        bool dragging = false;
    };

    // Where the native window opens and how large it is, with the styles its frame takes.
    struct Placement {
        int x = CW_USEDEFAULT;
        int y = CW_USEDEFAULT;
        double scale = 1.0;
        DWORD style = 0;
        DWORD ex_style = 0;
        RECT outer{};
    };

    MainWindow(std::string label, const WindowSurroundings& surroundings,
               DestroyedHandler on_destroyed);
    // The steps of create, in order.
    void take_entry(const WindowEntry& entry);
    Placement placement(const WindowEntry& entry) const;
    // Creates the native window and readies it: dark mode, touch input, scale and theme.
    Status open_native_window(const WindowEntry& entry, const Placement& placement);
    void join_taskbar(const WindowEntry& entry);
    void set_icons(const WindowIcon& icon);
    void show(const WindowEntry& entry);
    friend struct WindowProcedure;
    LRESULT on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LoopControl* loop_for_failures() const { return loop_; }
    LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
    void notify(WindowEvent event);
    void apply_theme(bool repaint);
    LRESULT on_dpi_changed(WPARAM wparam, const RECT& suggested);
    void on_min_max_info(MINMAXINFO& info);
    State snapshot() const;

    std::string label_;
    SystemVersion version_;
    bool dark_mode_supported_;
    LoopControl* loop_;
    DestroyedHandler on_destroyed_;
    HWND window_ = nullptr;
    UniqueIcon small_icon_;
    mutable std::mutex lock_;  // guards state_; never held while a notification is delivered
    State state_;
    // COM for the taskbar list and what the window hosts; ends after the web view.
    ComApartment com_;
    WindowListeners listeners_;
    std::unique_ptr<HostedWebView> web_view_;
};

}  // namespace quivo::win
