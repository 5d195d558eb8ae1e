/*
 * Opens the shell's native window, keeps its state and turns window messages into events for
 * listeners. create() takes over the entry's settings, works out size and position, opens the
 * window, then gives it its icons and shows it. From creation on, messages enter at on_message,
 * which deals with the first and last of them itself and passes the rest to handle. After
 * construction state_ is read and written under lock_, which is released before listeners are
 * called or the system is asked for anything that can bring further messages.
 */
#include "win/window/main_window.h"

#include <exception>
#include <vector>

#include "core/window/window_frame.h"
#include "win/base/native_geometry.h"
#include "win/base/system_function.h"
#include "win/base/wide_text.h"
#include "win/base/window_procedure.h"
#include "win/window/dark_mode.h"
#include "win/window/taskbar_tab.h"
#include "win/window/window_icon.h"
#include "win/window/window_scale.h"
#include "win/window/window_theme.h"

namespace quivo::win {

namespace {

constexpr wchar_t kWindowClassName[] = L"QuivoDesktopWindow";
// Masked out of the live style when an undecorated window's frame is measured, so that neither a
// caption nor a sizing border is added to its size, whatever bits the window itself carries.
constexpr DWORD kUndecoratedRemoved = WS_CAPTION | WS_SIZEBOX;
// Posted by destroy_later.
constexpr UINT kDestroyMessage = WM_APP + 0xD57;

// Several flags can be set at once, so the order decides: a logoff wins over a close request. No
// flags at all means shutdown or restart. ENDSESSION_CRITICAL is not a reason of its own; the
// callers pass it separately.
SessionEndReason session_end_reason(LPARAM flags) {
    if ((flags & ENDSESSION_LOGOFF) != 0) {
        return SessionEndReason::logoff;
    }
    if ((flags & ENDSESSION_CLOSEAPP) != 0) {
        return SessionEndReason::close_app;
    }
    return SessionEndReason::shutdown;
}

// Starts from the full overlapped style and takes away what the frame lacks. WS_CAPTION includes
// WS_BORDER, so clearing it removes the thin border as well. WS_VISIBLE is not set: the window
// stays hidden until show().
DWORD window_style(const WindowFrame& frame) {
    DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS;
    if (!frame.caption) {
        style &= ~WS_CAPTION;
    }
    if (!frame.sizing_border) {
        style &= ~WS_SIZEBOX;
    }
    if (!frame.maximize_button) {
        style &= ~WS_MAXIMIZEBOX;
    }
    if (!frame.minimize_button) {
        style &= ~WS_MINIMIZEBOX;
    }
    return style;
}

DWORD window_ex_style(const WindowFrame& frame) {
    DWORD ex_style = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES;
    if (frame.topmost) {
        ex_style |= WS_EX_TOPMOST;
    }
    return ex_style;
}

// A monitor's whole rectangle, as the monitor enumeration gives it: that still answers when the
// system cannot describe the monitor (empty when it is not listed).
PixelRect monitor_bounds(HMONITOR monitor) {
    // The callback has no captures, as it must convert to a plain function pointer, so the wanted
    // handle and the answer travel through the LPARAM. Returning FALSE at the match ends the
    // enumeration early; bounds stays empty if no monitor matches.
    struct Search {
        HMONITOR monitor;
        PixelRect bounds;
    } search{monitor, {}};
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR listed, HDC, RECT* bounds, LPARAM found) -> BOOL {
            auto* wanted = reinterpret_cast<Search*>(found);
            if (listed != wanted->monitor) {
                return TRUE;
            }
            wanted->bounds = pixel_rect(*bounds);
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.bounds;
}

// The work area of a monitor, or its whole rectangle when the system cannot say.
PixelRect work_area(HMONITOR monitor) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) {
        return monitor_bounds(monitor);
    }
    return pixel_rect(info.rcWork);
}

std::vector<MonitorArea> monitors_in_enumeration_order() {
    std::vector<MonitorArea> monitors;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, RECT* bounds, LPARAM found) -> BOOL {
            reinterpret_cast<std::vector<MonitorArea>*>(found)->push_back(
                {pixel_rect(*bounds), scale_factor_of_dpi(monitor_dpi(monitor))});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

// The logical top-left corner that centres the window on the primary monitor's work area.
LogicalPoint centred_logical_position(LogicalSize client, bool decorated) {
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    const double scale = scale_factor_of_dpi(monitor_dpi(primary));
    PhysicalSize size = to_physical_size(client, scale);
    if (decorated) {
        RECT frame{};
        // Adjusting an empty rectangle yields the frame's margins alone: left and top negative,
        // right and bottom positive.
        AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        size = centring_window_size(size, pixel_rect(frame));
    }
    const PhysicalPoint position = centred_position(work_area(primary), size);
    return {position.x / scale, position.y / scale};
}

void register_window_class(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.lpszClassName = kWindowClassName;
    // No icon, cursor or brush: the window sets its icon itself and paints nothing.
    RegisterClassExW(&window_class);  // a second registration fails harmlessly
}

}  // namespace

// Makes no native window yet; window_ is filled in when the first messages arrive. state_ is
// written without the lock because no other thread can know the object at this point.
MainWindow::MainWindow(std::string label, const WindowSurroundings& surroundings,
                       DestroyedHandler on_destroyed)
    : label_(std::move(label)),
      version_(surroundings.version),
      dark_mode_supported_(surroundings.dark_mode_supported),
      loop_(surroundings.loop),
      on_destroyed_(std::move(on_destroyed)),
      com_(ComApartment::Kind::com) {
    state_.application_theme = surroundings.application_theme;
}

// The order matters. take_entry comes first because placement() reads the constraints from state_,
// and the taskbar and icon steps need window_. Showing comes last, so the window first appears
// with its icon and theme set. When opening fails, the destructor of self removes a native window
// that was already created, without calling on_destroyed.
Result<std::unique_ptr<MainWindow>> MainWindow::create(const WindowEntry& entry,
                                                       const WindowIcon& icon,
                                                       const WindowSurroundings& surroundings,
                                                       DestroyedHandler on_destroyed) {
    std::unique_ptr<MainWindow> self(
        new MainWindow(entry.label, surroundings, std::move(on_destroyed)));
    self->take_entry(entry);
    QUIVO_TRY_WITHIN(self->open_native_window(entry, self->placement(entry)),
                     "failed to create window");
    self->join_taskbar(entry);
    self->set_icons(icon);
    self->show(entry);
    return self;
}

void MainWindow::take_entry(const WindowEntry& entry) {
    std::lock_guard guard(lock_);
    state_.constraints = {entry.min_width, entry.min_height, entry.max_width, entry.max_height};
    state_.preferred_theme = entry.theme;
    state_.background = entry.background_colour;
    state_.decorated = entry.decorations;
}

// Centring takes precedence over x and y, and those count only when both are given. Without a
// position, or when no monitor holds it, Placement's default coordinates stay and the primary
// monitor's scale is used.
MainWindow::Placement MainWindow::placement(const WindowEntry& entry) const {
    const LogicalSize client = clamp_to_constraints(
        {entry.width.value_or(kDefaultWindowWidth), entry.height.value_or(kDefaultWindowHeight)},
        snapshot().constraints);

    std::optional<LogicalPoint> position;
    if (entry.centered) {
        position = centred_logical_position(client, entry.decorations);
    } else if (entry.x && entry.y) {
        position = LogicalPoint{*entry.x, *entry.y};
    }

    // Native position and size: the first monitor that holds the position supplies the DPI.
    Placement placement;
    placement.scale =
        scale_factor_of_dpi(monitor_dpi(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY)));
    if (position) {
        const auto monitors = monitors_in_enumeration_order();
        if (const auto placed = place_on_monitor(*position, monitors)) {
            placement.x = placed->position.x;
            placement.y = placed->position.y;
            placement.scale = placed->scale;
        }
    }
    const WindowFrame frame = window_frame(entry);
    placement.style = window_style(frame);
    placement.ex_style = window_ex_style(frame);
    placement.outer = rect_of_size(to_physical_size(client, placement.scale));
    if (entry.decorations) {
        // Grows the rectangle outwards from the client area, so left and top can become negative.
        // That does no harm, as open_native_window uses only its width and height.
        AdjustWindowRectEx(&placement.outer, placement.style, FALSE, placement.ex_style);
    }
    return placement;
}

Status MainWindow::open_native_window(const WindowEntry& entry, const Placement& placement) {
    {
        // Stored before CreateWindowExW because that call runs on_message before it returns, and
        // handlers may read the scale. The inner block releases the lock first, since those
        // handlers take it themselves.
        std::lock_guard guard(lock_);
        state_.scale = placement.scale;
    }
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    register_window_class(instance, &WindowProcedure::of_class<&MainWindow::on_message>);
    const std::wstring title = QUIVO_TRY(to_wide(entry.title.value_or(kDefaultWindowTitle)));
    // The window procedure keeps the handle in window_ from the first message on.
    const HWND window =
        CreateWindowExW(placement.ex_style, kWindowClassName, title.c_str(), placement.style,
                        placement.x, placement.y, rect_width(placement.outer),
                        rect_height(placement.outer), nullptr, nullptr, instance, this);
    if (window == nullptr) {
        return last_win32_error();
    }

    const DarkModeExports& dark_mode = system_dark_mode_exports();
    if (dark_mode_supported_ && dark_mode.allow_for_window != nullptr) {
        dark_mode.allow_for_window(window, true);
    }
    constexpr int kDigitizerReady = 0x80;  // NID_READY
    // Touch input is registered only when a digitizer is ready; TWF_WANTPALM switches off palm
    // rejection and the delay it brings. A failure here fails the whole creation although the
    // window already exists; the destructor then destroys it.
    if ((GetSystemMetrics(SM_DIGITIZER) & kDigitizerReady) != 0 &&
        !RegisterTouchWindow(window, TWF_WANTPALM)) {
        return last_win32_error();
    }
    {
        std::lock_guard guard(lock_);
        // Replaces the scale assumed by placement() with that of the window as it was really
        // opened, since the system may have chosen another monitor.
        state_.scale = scale_factor_of_dpi(window_dpi(window));
    }
    // No caption repaint is needed, as the window is still hidden. This must follow
    // allow_for_window, so that dark mode is already permitted for the window when its caption is
    // themed.
    apply_theme(false);
    return success();
}

void MainWindow::join_taskbar(const WindowEntry& entry) {
    // The window works without a taskbar button, so a thread without COM is passed over here.
    if (!entry.skip_taskbar) {
        add_taskbar_tab(window_);
    }
}

void MainWindow::set_icons(const WindowIcon& icon) {
    // WM_SETICON does not hand over ownership, so small_icon_ keeps the handle alive while the
    // window uses it. If the icon cannot be made, the window goes on without one.
    if (auto small_icon = create_window_icon(icon)) {
        small_icon_ = std::move(small_icon).value();
        SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
    }
    SendMessageW(window_, WM_SETICON, ICON_BIG, 0);
}

void MainWindow::show(const WindowEntry& entry) {
    if (entry.visible) {
        const bool takes_focus = entry.focus && entry.focusable;
        ShowWindow(window_, takes_focus ? SW_SHOW : SW_SHOWNOACTIVATE);
    }
    // Greying SC_CLOSE in the window's own system menu also disables the caption's close button.
    // It does not block WM_CLOSE messages sent by other means, nor destroy_later.
    EnableMenuItem(GetSystemMenu(window_, FALSE), SC_CLOSE,
                   MF_BYCOMMAND | (entry.closable ? MF_ENABLED : MF_GRAYED));
}

// DestroyWindow runs WM_NCDESTROY before it returns, so the handler must be cleared first or it
// would be called for an object already being destroyed. Listeners still receive WindowDestroyed.
// After an ordinary destruction window_ is null and nothing is left to do. DestroyWindow works
// only on the thread that created the window.
MainWindow::~MainWindow() {
    if (window_ != nullptr) {
        // Dropped before it was registered (or with the application): nobody is told.
        on_destroyed_ = nullptr;
        DestroyWindow(window_);
    }
}

// RDW_INTERNALPAINT brings a WM_PAINT even when no area is invalid. An empty factory is allowed
// and leaves the window without a web view. web_view_ is set only once the factory returns, so it
// is still empty while the factory runs.
Status MainWindow::host_web_view(const WebViewFactory& factory) {
    RedrawWindow(window_, nullptr, nullptr, RDW_INTERNALPAINT);
    if (!factory) {
        return success();
    }
    web_view_ = QUIVO_TRY(factory(*this));
    return success();
}

// Posting lets the destruction start from the message loop instead of inside the caller.
// kDestroyMessage goes straight to DestroyWindow, so listeners are not asked and cannot veto it as
// they can a WM_CLOSE.
Status MainWindow::destroy_later() {
    if (window_ == nullptr) {
        return Error::message("the window is already gone");
    }
    if (!PostMessageW(window_, kDestroyMessage, 0, 0)) {
        return last_win32_error().within("cannot destroy the window");
    }
    return success();
}

// Returns a copy, so a caller gets values that belong together and can go on to call listeners or
// the system without holding the lock.
MainWindow::State MainWindow::snapshot() const {
    std::lock_guard guard(lock_);
    return state_;
}

ColourTheme MainWindow::theme() const {
    return snapshot().theme;
}

double MainWindow::scale_factor() const {
    return snapshot().scale;
}

bool MainWindow::is_maximized() const {
    return snapshot().maximized;
}

bool MainWindow::is_minimized() const {
    return snapshot().minimized;
}

bool MainWindow::is_fullscreen() const {
    return false;  // the shell's one window is never made fullscreen
}

bool MainWindow::is_decorated() const {
    return snapshot().decorated;
}

// The lock must be released before apply_theme, which takes it again through snapshot(). An empty
// theme withdraws the window's own preference.
void MainWindow::set_theme(std::optional<ColourTheme> theme) {
    {
        std::lock_guard guard(lock_);
        state_.preferred_theme = theme;
    }
    apply_theme(true);
}

void MainWindow::set_application_theme(std::optional<ColourTheme> theme) {
    {
        std::lock_guard guard(lock_);
        state_.application_theme = theme;
    }
    apply_theme(true);
}

void MainWindow::apply_theme(bool repaint) {
    const State current = snapshot();
    const ColourTheme theme = resolve_window_theme(dark_mode_supported_, current.preferred_theme,
                                                   current.application_theme,
                                                   system_dark_mode_exports(), high_contrast_on());
    if (dark_mode_supported_) {
        apply_caption_theme(window_, theme, version_);
        if (repaint) {
            repaint_caption(window_);
        }
    }
    if (theme != current.theme) {
        {
            std::lock_guard guard(lock_);
            state_.theme = theme;
        }
        notify(WindowThemeChanged{theme});
    }
}

// Takes the event by value, so whatever listeners write into it is dropped. Events that carry an
// answer, the close request and the scale change, go to listeners_ directly and are read back
// afterwards.
void MainWindow::notify(WindowEvent event) {
    listeners_.notify(event);
}

LRESULT MainWindow::on_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
        // Stored before anything else, since the other handlers work through window_. Non-client
        // scaling has to be switched on during WM_NCCREATE to take effect, and is passed over
        // where user32 lacks the function.
        window_ = window;
        static constinit const SystemFunction<BOOL(WINAPI*)(HWND)> enable_non_client_scaling{
            L"user32.dll", "EnableNonClientDpiScaling"};
        if (enable_non_client_scaling) {
            enable_non_client_scaling(window);
        }
        return DefWindowProcW(window, message, wparam, lparam);
    }
    if (message == WM_NCDESTROY) {
        // The order is deliberate: listeners are told while the web view still exists, then it is
        // released. Clearing window_ keeps the destructor from destroying the window again. The
        // handler and label are moved or copied to locals because the handler may delete this
        // object, and with it the members it would otherwise be running from.
        const LRESULT result = DefWindowProcW(window, message, wparam, lparam);
        notify(WindowDestroyed{});
        web_view_.reset();
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        window_ = nullptr;
        const DestroyedHandler on_destroyed = std::move(on_destroyed_);
        const std::string label = label_;
        if (on_destroyed) {
            on_destroyed(label);  // may delete the window object: nothing of it is used after
        }
        return result;
    }
    return handle(message, wparam, lparam);
}

LRESULT MainWindow::handle(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CLOSE: {
            WindowEvent event = WindowCloseRequested{};
            listeners_.notify(event);
            if (!std::get<WindowCloseRequested>(event).vetoed) {
                DestroyWindow(window_);
            }
            return 0;
        }
        case kDestroyMessage:
            DestroyWindow(window_);
            return 0;
        case WM_QUERYENDSESSION:
            notify(SessionEnding{SessionEnding::Stage::asked, session_end_reason(lparam),
                                 (lparam & ENDSESSION_CRITICAL) != 0});
            return TRUE;  // the shell never holds the session up
        case WM_ENDSESSION:
            notify(SessionEnding{
                wparam ? SessionEnding::Stage::ending : SessionEnding::Stage::cancelled,
                session_end_reason(lparam), (lparam & ENDSESSION_CRITICAL) != 0});
            return 0;
        case WM_ACTIVATE:
            // Only the low word tells the activation state; the high word says whether the window
            // is minimised.
            notify(WindowFocusChanged{LOWORD(wparam) != WA_INACTIVE});
            break;
        case WM_SIZE: {
            {
                std::lock_guard guard(lock_);
                // Every other size kind, minimising included, clears the flag. It is updated
                // before the event, so a listener calling is_maximized() sees the new value.
                state_.maximized = wparam == SIZE_MAXIMIZED;
            }
            notify(WindowResized{{LOWORD(lparam), HIWORD(lparam)}});
            return 0;
        }
        case WM_WINDOWPOSCHANGED: {
            const auto* position = reinterpret_cast<const WINDOWPOS*>(lparam);
            if ((position->flags & SWP_NOMOVE) == 0) {
                notify(WindowMoved{{position->x, position->y}});
            }
            break;  // the default handling sends WM_SIZE and WM_MOVE
        }
        case WM_SYSCOMMAND: {
            // The system uses the low four bits of the command for itself, so they are masked off
            // before comparing. Dragging the caption, for instance, sends 0xF012, which becomes
            // 0xF010, SC_MOVE.
            const WPARAM command = wparam & 0xFFF0;
            if (command == SC_MINIMIZE || command == SC_RESTORE) {
                std::lock_guard guard(lock_);
                state_.minimized = command == SC_MINIMIZE;
            }
            if (command == SC_MOVE) {
                // The default handling runs the modal move loop and returns when it ends.
                {
                    std::lock_guard guard(lock_);
                    // on_dpi_changed reads this flag when the window crosses to another monitor
                    // during the loop. The lock cannot be held across DefWindowProcW, because
                    // messages handled inside the loop take it too.
                    state_.dragging = true;
                }
                const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
                std::lock_guard guard(lock_);
                state_.dragging = false;
                return result;
            }
            break;
        }
        case WM_GETMINMAXINFO:
            on_min_max_info(*reinterpret_cast<MINMAXINFO*>(lparam));
            return 0;
        case WM_DPICHANGED:
            return on_dpi_changed(wparam, *reinterpret_cast<const RECT*>(lparam));
        case WM_SETTINGCHANGE: {
            const State current = snapshot();
            // A change of system settings can alter the theme only when neither the window nor the
            // application has chosen one.
            if (!current.preferred_theme && !current.application_theme) {
                apply_theme(false);
            }
            break;
        }
        case WM_ERASEBKGND: {
            const State current = snapshot();
            // Without a background colour the default handling erases nothing, as the class has no
            // brush. With one, returning 1 tells the system that the area is already erased.
            if (!current.background) {
                break;
            }
            RECT client;
            GetClientRect(window_, &client);
            const UniqueBrush brush(CreateSolidBrush(
                RGB(current.background->red, current.background->green, current.background->blue)));
            FillRect(reinterpret_cast<HDC>(wparam), &client, brush.get());
            return 1;
        }
        default:
            break;
    }
    return DefWindowProcW(window_, message, wparam, lparam);
}

// The constraints are logical client sizes, while the system wants physical outer sizes, so each
// is scaled and then enlarged by the frame. With no limits, info keeps the system's defaults. Once
// either axis has a limit both are written, which is why the system's own tracking size is passed
// along.
void MainWindow::on_min_max_info(MINMAXINFO& info) {
    const State current = snapshot();
    const SizeConstraints& limits = current.constraints;
    const bool has_minimum = limits.min_width || limits.min_height;
    const bool has_maximum = limits.max_width || limits.max_height;
    if (!has_minimum && !has_maximum) {
        return;
    }
    DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    if (!current.decorated) {
        style &= ~kUndecoratedRemoved;
    }
    // The menu bar is part of the frame: the client area keeps the minimum with a bar too.
    const FrameAllowance frame = frame_allowance(window_, style, ex_style);
    const auto outer_size = [&](PhysicalSize client) {
        const PhysicalSize outer = frame.outer_size(client);
        return POINT{static_cast<LONG>(outer.width), static_cast<LONG>(outer.height)};
    };
    if (has_minimum) {
        const PhysicalSize system{static_cast<std::uint32_t>(GetSystemMetrics(SM_CXMINTRACK)),
                                  static_cast<std::uint32_t>(GetSystemMetrics(SM_CYMINTRACK))};
        info.ptMinTrackSize = outer_size(
            tracking_client_size(limits.min_width, limits.min_height, current.scale, system));
    }
    if (has_maximum) {
        const PhysicalSize system{static_cast<std::uint32_t>(GetSystemMetrics(SM_CXMAXTRACK)),
                                  static_cast<std::uint32_t>(GetSystemMetrics(SM_CYMAXTRACK))};
        info.ptMaxTrackSize = outer_size(
            tracking_client_size(limits.max_width, limits.max_height, current.scale, system));
    }
}

LRESULT MainWindow::on_dpi_changed(WPARAM wparam, const RECT& suggested) {
    // The low word holds the horizontal DPI, which equals the vertical one. At the usual base of
    // 96, a DPI of 144 gives 1.5.
    const double new_scale = LOWORD(wparam) / kBaseDpi;
    State before;
    {
        std::lock_guard guard(lock_);
        if (!scale_factor_differs(state_.scale, new_scale)) {
            return 0;
        }
        // The old state is copied under the same lock that stores the new scale: the rescaling
        // below needs the previous scale, and the maximised and dragging flags as they were when
        // the message came.
        before = state_;
        state_.scale = new_scale;
    }
    const bool may_resize = !before.maximized;

    RECT client{};
    GetClientRect(window_, &client);
    const PhysicalSize old_size = physical_size(client);
    BOOL show_contents_while_dragging = FALSE;
    SystemParametersInfoW(SPI_GETDRAGFULLWINDOWS, 0, &show_contents_while_dragging, 0);
    // A maximised window keeps its client size, and so does any window when the system drags
    // outlines instead of full contents.
    const PhysicalSize proposed = may_resize && show_contents_while_dragging
                                      ? rescale_client_size(old_size, before.scale, new_scale)
                                      : old_size;

    WindowEvent event = WindowScaleFactorChanged{new_scale, proposed};
    listeners_.notify(event);
    // Listeners may have replaced the proposed size, so it is read back from the event. A size
    // other than the old one means the window no longer fills the monitor, hence the cleared flag.
    const PhysicalSize new_size = std::get<WindowScaleFactorChanged>(event).client;
    if (new_size != old_size) {
        std::lock_guard guard(lock_);
        state_.maximized = false;
    }

    RECT target = suggested;
    // Where this holds, the system's rectangle is applied as it is. Otherwise the target is
    // rebuilt: the suggestion supplies the client's origin and new_size its extent. An origin of
    // (108, 131) with 1200 by 900 gives a client rectangle ending at (1308, 1031), around which
    // the frame is added.
    if (!takes_suggested_dpi_rect(version_)) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
        const auto ex_style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
        if (!before.decorated) {
            style &= ~kUndecoratedRemoved;
        }
        // At the new DPI, with the menu bar when the window has one.
        const FrameAllowance frame = frame_allowance(window_, style, ex_style);
        const PhysicalPoint origin = frame.client_origin(pixel_rect(suggested));
        target = native_rect(frame.outer_for_client(
            {origin.x, origin.y, origin.x + static_cast<std::int32_t>(new_size.width),
             origin.y + static_cast<std::int32_t>(new_size.height)}));
        if (before.dragging) {
            POINT cursor{};
            GetCursorPos(&cursor);
            const LONG width = rect_width(target);
            // Only the horizontal position is fitted to the cursor. The right edge follows from
            // the saved width, so the size stays as calculated.
            target.left = drag_adjusted_left(cursor.x, pixel_rect(suggested), width);
            target.right = target.left + width;
        }
        // A target lying mostly on another monitor would bring a further WM_DPICHANGED with that
        // monitor's scale, and the window could jump back and forth. If either handle is null, the
        // rectangle touches no monitor and is left alone.
        const HMONITOR applied = MonitorFromWindow(window_, MONITOR_DEFAULTTONULL);
        const HMONITOR landed = MonitorFromRect(&target, MONITOR_DEFAULTTONULL);
        if (applied != nullptr && landed != nullptr && applied != landed) {
            const PixelRect goal = monitor_bounds(applied);
            const PixelStep step = monitor_walk_step(monitor_bounds(landed), goal);
            // Moves the target step by step towards the window's present monitor. Each candidate
            // is judged by MonitorFromRect, the same test that found the mismatch.
            target = native_rect(
                walk_toward_monitor(pixel_rect(target), step, goal, [applied](const PixelRect& r) {
                    const RECT candidate = native_rect(r);
                    return MonitorFromRect(&candidate, MONITOR_DEFAULTTONULL) == applied;
                }));
        }
    }
    // This brings WM_WINDOWPOSCHANGED and WM_SIZE back into handle before it returns, so lock_
    // must not be held here. Stacking order and activation stay as they are.
    SetWindowPos(window_, nullptr, target.left, target.top, rect_width(target), rect_height(target),
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

}  // namespace quivo::win
