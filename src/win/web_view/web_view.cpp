#include "win/web_view/web_view.h"

#include <memory>
#include <string>
#include <utility>

#include "core/config/web_view_background.h"
#include "core/runtime/browser_arguments.h"
#include "win/base/fatal_error.h"
#include "win/base/native_geometry.h"
#include "win/base/runtime_text.h"
#include "win/base/tick_clock.h"
#include "win/base/wide_text.h"
#include "win/base/window_procedure.h"
#include "win/com/com_handler.h"
#include "win/com/offered_interface.h"
#include "win/web_view/accelerator_keys.h"
#include "win/web_view/completion_wait.h"
#include "win/web_view/missing_runtime_dialog.h"
#include "win/web_view/web_view_host_window.h"
#include "win/webview2/environment_options.h"
#include "win/webview2/webview2_loader.h"

namespace quivo::win {
namespace {

using Microsoft::WRL::ComPtr;

// Every failure on the way to a web view reads as a failed creation; the steps return the
// failure itself and build() says what it failed.
constexpr const char* kCreationContext = "failed to create webview: WebView2 error";

// What a completion handler delivered.
template <class T>
struct Completion {
    bool done = false;
    HRESULT result = E_PENDING;
    ComPtr<T> value;
};

// A completion handler that records what the runtime delivers in `completion`.
template <class Handler, class T>
ComPtr<Handler> recording_handler(const std::shared_ptr<Completion<T>>& completion) {
    return ComHandler<Handler, HRESULT, T*>::create([completion](HRESULT result, T* value) {
        completion->result = result;
        completion->value = value;
        completion->done = true;
        return S_OK;
    });
}

// Waits for the runtime to deliver `what` and takes it into `value`; a failed wait, a failure
// result or nothing delivered ends the creation.
template <class T>
Status take_delivered(Completion<T>& completion, ComPtr<T>& value, const char* what) {
    QUIVO_TRY(dispatch_messages_until(completion.done));
    QUIVO_TRY(check_hresult(completion.result));
    if (!completion.value) {
        return Error::message(std::string("the runtime delivered no ") + what);
    }
    value = std::move(completion.value);
    return success();
}

// The user's display language as a locale name ("ru-RU"); none when the system cannot say.
std::optional<std::wstring> user_interface_language() {
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const int length = LCIDToLocaleName(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                                        LOCALE_NAME_MAX_LENGTH, LOCALE_ALLOW_NEUTRAL_NAMES);
    if (length <= 1) {
        return std::nullopt;
    }
    return std::wstring(name);
}

COREWEBVIEW2_COLOR runtime_colour(const Rgba& colour) {
    return {colour.alpha, colour.red, colour.green, colour.blue};
}

constexpr UINT_PTR kHostSubclassId = 0x5EB1;
// Posted to the host window when the runtime's browser process is gone and its folder released.
constexpr UINT kRecreateMessage = WM_APP + 0x5EB;
// Posted when the browser keeps exiting.
constexpr UINT kGiveUpMessage = WM_APP + 0x5EC;
// A failed recreation is tried once more after this long.
constexpr UINT_PTR kRetryTimer = 0x5EB;
constexpr UINT kRetryDelayMs = 1000;

// Asks the runtime to give the page `theme` as its preferred colour scheme; nothing to do when
// the runtime has no profiles.
Status set_colour_scheme(const ComPtr<ICoreWebView2>& web_view, ColourTheme theme) {
    auto with_profile = offered<ICoreWebView2_13>(web_view);
    if (!with_profile) {
        return success();
    }
    ComPtr<ICoreWebView2Profile> profile;
    QUIVO_TRY(check_hresult(with_profile->get_Profile(&profile)));
    if (!profile) {
        return hresult_error(E_POINTER);
    }
    return check_hresult(profile->put_PreferredColorScheme(
        theme == ColourTheme::dark ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                   : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT));
}

// The window's listener that hands a new theme on to the page.
struct ThemeFollower {
    ComPtr<ICoreWebView2> web_view;
    void operator()(WindowEvent& event) const {
        if (const auto* changed = std::get_if<WindowThemeChanged>(&event)) {
            // A page keeps its last scheme when the runtime refuses the new one.
            (void)set_colour_scheme(web_view, changed->theme);
        }
    }
};

}  // namespace

ProcessFailureKind process_failure_kind(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    switch (kind) {
        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
            return ProcessFailureKind::browser_exited;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
            return ProcessFailureKind::render_exited;
        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
            return ProcessFailureKind::render_unresponsive;
        default:
            return ProcessFailureKind::other;
    }
}

bool probe_web_view_runtime() {
    LPWSTR version = nullptr;
    const HRESULT found = GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
    const RuntimeText owned(version);  // the caller's, also when the call fails
    return SUCCEEDED(found);
}

WebView::WebView(MainWindow& window, const WebViewSettings& settings,
                 const WebViewSurroundings& surroundings)
    : window_(window),
      settings_(settings),
      surroundings_(surroundings),
      com_(ComApartment::Kind::com) {
    session_subscription_ = window_.subscribe([this](WindowEvent& event) {
        if (const auto* session = std::get_if<SessionEnding>(&event)) {
            on_session(*session);
        }
    });
}

Result<std::unique_ptr<WebView>> WebView::create(MainWindow& window,
                                                 const WebViewSettings& settings,
                                                 const WebViewSurroundings& surroundings) {
    if (!surroundings.runtime_available) {
        show_missing_runtime_dialog();
        return Error::message(kNoRuntimeError);
    }
    std::unique_ptr<WebView> web_view(new WebView(window, settings, surroundings));
    // What was built before a failure is released with the object.
    QUIVO_TRY(web_view->build(settings, surroundings));
    return web_view;
}

Status WebView::build(const WebViewSettings& settings, const WebViewSurroundings& surroundings) {
    QUIVO_TRY_WITHIN(build_steps(settings, surroundings), kCreationContext);
    return success();
}

Status WebView::build_steps(const WebViewSettings& settings,
                            const WebViewSurroundings& surroundings) {
    QUIVO_TRY(com_.status());
    QUIVO_TRY(ensure_host_window(settings));
    QUIVO_TRY(create_environment(settings));
    QUIVO_TRY(follow_browser_release());
    QUIVO_TRY(create_controller(settings));
    QUIVO_TRY(follow_window_theme());
    QUIVO_TRY(apply_background(settings, surroundings.version));
    QUIVO_TRY(apply_settings(settings));
    // Request interception, the navigation and new-window decisions and the page bridge, before
    // the first navigation and before the page-load handlers: the bridge must have moved on to
    // the next document before a page-load event is published.
    if (settings.install_hookup) {
        QUIVO_TRY(settings.install_hookup(*web_view_.Get(), environment_, events_));
    }
    QUIVO_TRY(add_event_handlers(settings));
    return start(settings);
}

Status WebView::ensure_host_window(const WebViewSettings& settings) {
    // A recreated web view takes the place of the old one in the same host window.
    if (host_ != nullptr) {
        return success();
    }
    host_ = QUIVO_TRY(create_web_view_host_window(window_.handle(), settings.visible));
    host_subclass_ = QUIVO_TRY(
        WindowSubclass::install(host_, &WindowProcedure::of_subclass<&WebView::on_host_message>,
                                kHostSubclassId, reinterpret_cast<DWORD_PTR>(this)));
    return success();
}

Status WebView::follow_window_theme() {
    QUIVO_TRY(set_colour_scheme(web_view_, window_.theme()));
    theme_subscription_ = window_.subscribe(ThemeFollower{web_view_});
    return success();
}

Status WebView::start(const WebViewSettings& settings) {
    hook_ = QUIVO_TRY(
        WebViewWindowHook::install(window_.handle(), host_, controller_, surroundings_.loop));
    QUIVO_TRY(check_hresult(controller_->put_IsVisible(settings.visible ? TRUE : FALSE)));
    if (settings.focused) {
        QUIVO_TRY(
            check_hresult(controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC)));
    }
    QUIVO_TRY(fit_web_view(window_.handle(), host_, controller_.Get()));
    const std::wstring start_address = QUIVO_TRY(to_wide(settings.start_address));
    return check_hresult(web_view_->Navigate(start_address.c_str()));
}

Status WebView::create_environment(const WebViewSettings& settings) {
    std::wstring arguments = QUIVO_TRY(to_wide(compose_browser_arguments(
        settings.browser_arguments, settings.autoplay_without_gesture, settings.proxy)));
    const ComPtr<ICoreWebView2EnvironmentOptions> options = QUIVO_TRY(make_environment_options(
        {.browser_arguments = std::move(arguments),
         .language = user_interface_language(),
         .scroll_bar_style = settings.scroll_bar_style == ScrollBarStyle::fluent_overlay
                                 ? COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY
                                 : COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT,
         .browser_extensions = settings.browser_extensions}));

    auto completion = std::make_shared<Completion<ICoreWebView2Environment>>();
    auto handler =
        recording_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(completion);
    if (!handler) {
        return hresult_error(E_OUTOFMEMORY);
    }
    const std::wstring folder = settings.profile_folder.value_or(L"");
    QUIVO_TRY(check_hresult(CreateCoreWebView2EnvironmentWithOptions(
        nullptr, folder.c_str(), options.Get(), handler.Get())));
    return take_delivered(*completion, environment_, "environment");
}

Status WebView::create_controller(const WebViewSettings& settings) {
    auto completion = std::make_shared<Completion<ICoreWebView2Controller>>();
    auto handler =
        recording_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(completion);
    if (!handler) {
        return hresult_error(E_OUTOFMEMORY);
    }

    if (ComPtr<ICoreWebView2Environment10> with_options =
            offered<ICoreWebView2Environment10>(environment_)) {
        ComPtr<ICoreWebView2ControllerOptions> options;
        QUIVO_TRY(check_hresult(with_options->CreateCoreWebView2ControllerOptions(&options)));
        if (!options) {
            return hresult_error(E_POINTER);
        }
        if (settings.transparent || settings.background) {
            if (auto with_background = offered<ICoreWebView2ControllerOptions3>(options)) {
                const COREWEBVIEW2_COLOR colour =
                    settings.transparent ? COREWEBVIEW2_COLOR{0, 0, 0, 0}
                                         : runtime_colour(opaque_or_clear(*settings.background));
                QUIVO_TRY(check_hresult(with_background->put_DefaultBackgroundColor(colour)));
            }
        }
        QUIVO_TRY(check_hresult(
            options->put_IsInPrivateModeEnabled(settings.private_profile ? TRUE : FALSE)));
        QUIVO_TRY(check_hresult(with_options->CreateCoreWebView2ControllerWithOptions(
            host_, options.Get(), handler.Get())));
    } else {
        QUIVO_TRY(check_hresult(environment_->CreateCoreWebView2Controller(host_, handler.Get())));
    }
    QUIVO_TRY(take_delivered(*completion, controller_, "controller"));

    if (settings.drag_drop_handler) {
        // Dropped files go to the shell, not to the runtime, which would open them as pages; the
        // shell's targets stand in front of the runtime's and pass every other drag on, so text
        // and links dragged in from other programs still reach the page. Only where the shell
        // could take over none of the runtime's windows (they belong to another process) is
        // the runtime told to refuse external drops itself, files included.
        drop_registration_ = std::make_unique<FileDropRegistration>(
            host_, settings.drag_drop_handler, surroundings_.loop);
        if (drop_registration_->windows().empty()) {
            if (auto with_drop = offered<ICoreWebView2Controller4>(controller_)) {
                QUIVO_TRY(check_hresult(with_drop->put_AllowExternalDrop(FALSE)));
                // Refused external drops stop the page's own drags too: allowed again once a
                // target of the runtime's turns up and is wrapped.
                drop_registration_->when_first_wrapped(
                    [with_drop] { (void)with_drop->put_AllowExternalDrop(TRUE); });
            }
        }
    }
    QUIVO_TRY(check_hresult(controller_->get_CoreWebView2(&web_view_)));
    if (!web_view_) {
        return hresult_error(E_POINTER);
    }
    return success();
}

Status WebView::apply_background(const WebViewSettings& settings, const SystemVersion& version) {
    const std::optional<Rgba> colour =
        web_view_background(settings.transparent, settings.background, version);
    if (!colour) {
        return success();
    }
    auto with_background = offered<ICoreWebView2Controller2>(controller_);
    if (!with_background) {
        return success();
    }
    return check_hresult(with_background->put_DefaultBackgroundColor(runtime_colour(*colour)));
}

Status WebView::apply_settings(const WebViewSettings& settings) {
    ComPtr<ICoreWebView2Settings> base;
    QUIVO_TRY(check_hresult(web_view_->get_Settings(&base)));
    if (!base) {
        return hresult_error(E_POINTER);
    }
    const auto flag = [](bool on) { return on ? TRUE : FALSE; };
    HRESULT set = base->put_IsStatusBarEnabled(FALSE);
    if (SUCCEEDED(set)) {
        set = base->put_AreDefaultContextMenusEnabled(flag(settings.default_context_menus));
    }
    if (SUCCEEDED(set)) {
        set = base->put_IsZoomControlEnabled(flag(settings.zoom_hot_keys));
    }
    if (SUCCEEDED(set)) {
        set = base->put_AreDevToolsEnabled(flag(settings.developer_tools));
    }
    if (SUCCEEDED(set)) {
        set = base->put_IsScriptEnabled(flag(!settings.scripts_disabled));
    }
    if (SUCCEEDED(set) && settings.user_agent) {
        if (auto settings2 = offered<ICoreWebView2Settings2>(base)) {
            const std::wstring user_agent = QUIVO_TRY(to_wide(*settings.user_agent));
            set = settings2->put_UserAgent(user_agent.c_str());
        }
    }
    if (SUCCEEDED(set) && !settings.browser_accelerator_keys) {
        if (auto settings3 = offered<ICoreWebView2Settings3>(base)) {
            set = settings3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
        }
    }
    if (SUCCEEDED(set)) {
        if (auto settings4 = offered<ICoreWebView2Settings4>(base)) {
            set = settings4->put_IsGeneralAutofillEnabled(flag(settings.general_autofill));
        }
    }
    if (SUCCEEDED(set)) {
        if (auto settings5 = offered<ICoreWebView2Settings5>(base)) {
            set = settings5->put_IsPinchZoomEnabled(flag(settings.zoom_hot_keys));
        }
    }
    if (SUCCEEDED(set)) {
        if (auto settings6 = offered<ICoreWebView2Settings6>(base)) {
            set = settings6->put_IsSwipeNavigationEnabled(flag(settings.swipe_navigation));
        }
    }
    if (SUCCEEDED(set)) {
        if (auto settings9 = offered<ICoreWebView2Settings9>(base)) {
            set = settings9->put_IsNonClientRegionSupportEnabled(TRUE);
        }
    }
    return check_hresult(set);
}

Status WebView::add_event_handlers(const WebViewSettings& settings) {
    // A page's window.close() takes the web view away; the main window stays open and empty.
    // What the page kept in the shell (subscriptions, held calls) ends with it, so a page that is
    // gone vetoes no close.
    QUIVO_TRY(events_.on(*web_view_.Get(), &ICoreWebView2::add_WindowCloseRequested,
                         &ICoreWebView2::remove_WindowCloseRequested,
                         [this](ICoreWebView2*, IUnknown*) {
                             DestroyWindow(host_);
                             if (settings_.release_hookup) {
                                 settings_.release_hookup();
                             }
                             return S_OK;
                         }));
    // A failed process of the runtime: the page is reloaded or the web view recreated.
    QUIVO_TRY(events_.on(*web_view_.Get(), &ICoreWebView2::add_ProcessFailed,
                         &ICoreWebView2::remove_ProcessFailed,
                         [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                             return args ? on_process_failed(*args) : E_INVALIDARG;
                         }));
    // Keys pressed in the page go to the runtime, not to the window: the window's menus are
    // offered those that could be accelerators, and what they take never reaches the page.
    QUIVO_TRY(
        events_.on(*controller_.Get(), &ICoreWebView2Controller::add_AcceleratorKeyPressed,
                   &ICoreWebView2Controller::remove_AcceleratorKeyPressed,
                   [window = window_.handle()](ICoreWebView2Controller*,
                                               ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
                       return args ? offer_accelerator_key(window, *args) : E_INVALIDARG;
                   }));
    if (!settings.page_load_handler) {
        return success();
    }
    const auto report = [handler = settings.page_load_handler](ICoreWebView2* sender,
                                                               PageLoadStage stage) {
        if (sender == nullptr) {
            return S_OK;
        }
        // An address that cannot be read as text is not reported rather than reported empty.
        if (auto address =
                read_runtime_text([&](LPWSTR* text) { return sender->get_Source(text); })) {
            handler(stage, address.value());
        }
        return S_OK;
    };
    QUIVO_TRY(events_.on(*web_view_.Get(), &ICoreWebView2::add_ContentLoading,
                         &ICoreWebView2::remove_ContentLoading,
                         [report](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
                             return report(sender, PageLoadStage::started);
                         }));
    QUIVO_TRY(
        events_.on(*web_view_.Get(), &ICoreWebView2::add_NavigationCompleted,
                   &ICoreWebView2::remove_NavigationCompleted,
                   [report](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs*) {
                       return report(sender, PageLoadStage::finished);
                   }));
    return success();
}

void WebView::release_runtime() {
    // Held requests are answered by the environment that raised them, before anything of it
    // goes: completing them later with a new environment's response crashes the runtime.
    if (web_view_ && settings_.release_hookup) {
        settings_.release_hookup();
    }
    // Our handlers leave the runtime before its controller closes.
    events_.revoke_all();
    drop_registration_.reset();
    if (controller_) {
        controller_->Close();
    }
    hook_.reset();
    theme_subscription_.cancel();
    browser_exited_.revoke();
    web_view_.Reset();
    controller_.Reset();
    environment_.Reset();
}

WebView::~WebView() {
    release_runtime();
    host_subclass_.remove();
    // Normally the host went with the main window; after a failed creation it goes here.
    if (host_ != nullptr && IsWindow(host_) && GetParent(host_) == window_.handle()) {
        DestroyWindow(host_);
    }
}

HRESULT WebView::on_process_failed(ICoreWebView2ProcessFailedEventArgs& args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (const HRESULT got = args.get_ProcessFailedKind(&kind); FAILED(got)) {
        return got;
    }
    const ProcessFailureKind failure = process_failure_kind(kind);
    if (session_ending_) {
        // Counted against nothing: these processes were ended on purpose.
        if (failure == ProcessFailureKind::browser_exited) {
            held_recovery_ = HeldRecovery::recreate;
            awaiting_release_ = static_cast<bool>(browser_exited_);
        } else if (failure == ProcessFailureKind::render_exited &&
                   held_recovery_ == HeldRecovery::none) {
            held_recovery_ = HeldRecovery::reload;
        }
        return S_OK;
    }
    switch (failure_policy_.decide(failure, tick_clock_now())) {
        case ProcessFailureAction::none:
            return S_OK;
        case ProcessFailureAction::reload:
            return web_view_ ? web_view_->Reload() : S_OK;
        case ProcessFailureAction::go_to_landing_page: {
            auto start_address = to_wide(settings_.start_address);
            if (!start_address || !web_view_) {
                return E_UNEXPECTED;
            }
            return web_view_->Navigate(start_address->c_str());
        }
        case ProcessFailureAction::recreate_web_view:
            // A new environment on the same profile folder can fail until the old browser has
            // released it, which BrowserProcessExited tells; without that event, at once.
            if (browser_exited_) {
                awaiting_release_ = true;
            } else {
                recreate_after_release();
            }
            return S_OK;
        case ProcessFailureAction::give_up:
            // Not from inside the runtime's own event: the runtime's objects go on the way.
            awaiting_release_ = false;
            if (!PostMessageW(host_, kGiveUpMessage, 0, 0)) {
                give_up(last_win32_error().within("failed to give up on the web view"));
            }
            return S_OK;
    }
    return S_OK;
}

Status WebView::follow_browser_release() {
    auto with_release = offered<ICoreWebView2Environment5>(environment_);
    if (!with_release) {
        return success();
    }
    auto released =
        ComHandler<ICoreWebView2BrowserProcessExitedEventHandler, ICoreWebView2Environment*,
                   ICoreWebView2BrowserProcessExitedEventArgs*>::
            create([this](ICoreWebView2Environment*, ICoreWebView2BrowserProcessExitedEventArgs*) {
                if (awaiting_release_) {
                    awaiting_release_ = false;
                    recreate_after_release();
                }
                return S_OK;
            });
    if (!released) {
        return hresult_error(E_OUTOFMEMORY);
    }
    EventRegistrationToken token{};
    QUIVO_TRY(check_hresult(with_release->add_BrowserProcessExited(released.Get(), &token)));
    browser_exited_ = EventRevoker(with_release.Get(),
                                   &ICoreWebView2Environment5::remove_BrowserProcessExited, token);
    return success();
}

void WebView::recreate_after_release() {
    // Not from inside the runtime's own event: the old web view is released on the way, so the
    // work waits for the host window's next message.
    recreation_attempts_ = 0;
    if (!PostMessageW(host_, kRecreateMessage, 0, 0)) {
        give_up(last_win32_error().within("failed to recreate the web view"));
    }
}

void WebView::recreate() {
    if (session_ending_) {
        held_recovery_ = HeldRecovery::recreate;
        return;
    }
    release_runtime();
    Status built = build(settings_, surroundings_);
    if (built) {
        return;
    }
    // The old browser may still hold the profile folder (ERROR_INVALID_STATE): once more, later.
    if (++recreation_attempts_ < 2 && SetTimer(host_, kRetryTimer, kRetryDelayMs, nullptr) != 0) {
        release_runtime();
        return;
    }
    give_up(built.error());
}

void WebView::on_session(const SessionEnding& session) {
    switch (session.stage) {
        case SessionEnding::Stage::asked:
        case SessionEnding::Stage::ending:
            session_ending_ = true;
            return;
        case SessionEnding::Stage::cancelled:
            break;
    }
    session_ending_ = false;
    // The runtime's view stays black after a session end that was called off, until it is
    // reloaded or made again.
    switch (std::exchange(held_recovery_, HeldRecovery::none)) {
        case HeldRecovery::none:
            return;
        case HeldRecovery::reload:
            if (web_view_) {
                (void)web_view_->Reload();
            }
            return;
        case HeldRecovery::recreate:
            if (!awaiting_release_) {
                recreate_after_release();
            }
            return;
    }
}

void WebView::give_up(const Error& error) {
    KillTimer(host_, kRetryTimer);
    release_runtime();
    write_standard_error_line("runtime error: " + error.describe() +
                              "; the window stays open without its web view");
}

LRESULT WebView::on_host_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    const bool retry = message == WM_TIMER && wparam == kRetryTimer;
    if (message == kRecreateMessage || retry || message == kGiveUpMessage) {
        if (retry) {
            KillTimer(window, kRetryTimer);
        }
        // A recovery that fails leaves the window open and empty: nothing of it ends the run.
        try {
            if (message == kGiveUpMessage) {
                give_up(Error::message("the web view's browser process keeps exiting"));
            } else {
                recreate();
            }
        } catch (const std::exception& failure) {
            give_up(Error::message(failure.what()));
        } catch (...) {
            give_up(Error::message("failed to recreate the web view"));
        }
        return 0;
    }
    return call_next_subclass(window, message, wparam, lparam);
}

}  // namespace quivo::win

namespace quivo::win {

Result<PixelRect> WebView::bounds() const {
    if (!controller_) {
        return Error::message("the web view has no controller");
    }
    RECT bounds{};
    QUIVO_TRY(check_hresult(controller_->get_Bounds(&bounds)));
    return pixel_rect(bounds);
}

Result<std::string> WebView::runtime_version() const {
    if (!environment_) {
        return Error::message("the web view has no environment");
    }
    return read_runtime_text(
        [&](LPWSTR* text) { return environment_->get_BrowserVersionString(text); });
}

}  // namespace quivo::win
