#include "win/web_view/web_view.h"

#include <memory>
#include <string>

#include <commctrl.h>
#include "core/config/web_view_background.h"
#include "core/runtime/browser_arguments.h"
#include "win/base/com_handler.h"
#include "win/base/runtime_text.h"
#include "win/base/wide_text.h"
#include "win/web_view/completion_wait.h"
#include "win/web_view/missing_runtime_dialog.h"
#include "win/web_view/web_view_host_window.h"
#include "win/webview2/environment_options.h"
#include "win/webview2/webview2_loader.h"

namespace quivo::win {
namespace {

using Microsoft::WRL::ComPtr;

Error creation_error(const Error& cause) {
    return cause.within("WebView2 error").within("failed to create webview");
}

Status creation_status(HRESULT result) {
    if (FAILED(result)) {
        return creation_error(hresult_error(result));
    }
    return success();
}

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

// Waits for a completion; a failed wait ends the creation.
Status wait_for_completion(const bool& done) {
    if (Status waited = dispatch_messages_until(done); !waited) {
        return creation_error(waited.error());
    }
    return success();
}

// Waits for the runtime to deliver `what` and takes it into `value`; a failed wait, a failure
// result or nothing delivered ends the creation.
template <class T>
Status take_delivered(Completion<T>& completion, ComPtr<T>& value, const char* what) {
    if (Status waited = wait_for_completion(completion.done); !waited) {
        return waited;
    }
    if (Status delivered = creation_status(completion.result); !delivered) {
        return delivered;
    }
    if (!completion.value) {
        return creation_error(Error::message(std::string("the runtime delivered no ") + what));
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
// Posted to the host window when the runtime's browser process is gone.
constexpr UINT kRecreateMessage = WM_APP + 0x5EB;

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

// ComPtr<Interface> of `object`, or null when the runtime does not offer the interface.
template <class Interface, class Object>
ComPtr<Interface> offered(const ComPtr<Object>& object) {
    ComPtr<Interface> wanted;
    if (object && FAILED(object.As(&wanted))) {
        wanted.Reset();
    }
    return wanted;
}

}  // namespace

bool probe_web_view_runtime() {
    LPWSTR version = nullptr;
    const HRESULT found = GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
    CoTaskMemFree(version);
    return SUCCEEDED(found);
}

WebView::WebView(MainWindow& window, const WebViewSettings& settings,
                 const WebViewSurroundings& surroundings)
    : window_(window), settings_(settings), surroundings_(surroundings) {}

Result<std::unique_ptr<WebView>> WebView::create(MainWindow& window,
                                                 const WebViewSettings& settings,
                                                 const WebViewSurroundings& surroundings) {
    if (!surroundings.runtime_available) {
        show_missing_runtime_dialog();
        return Error::message(kNoRuntimeError);
    }
    std::unique_ptr<WebView> web_view(new WebView(window, settings, surroundings));
    if (Status built = web_view->build(settings, surroundings); !built) {
        return built.error();  // what was built so far is released with the object
    }
    return web_view;
}

Status WebView::build(const WebViewSettings& settings, const WebViewSurroundings& surroundings) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // already initialised is fine

    // A recreated web view takes the place of the old one in the same host window.
    if (host_ == nullptr) {
        auto host = create_web_view_host_window(window_.handle(), settings.visible);
        if (!host) {
            return creation_error(host.error());
        }
        host_ = host.value();
        if (!SetWindowSubclass(host_, &WebView::host_procedure, kHostSubclassId,
                               reinterpret_cast<DWORD_PTR>(this))) {
            return creation_error(last_win32_error());
        }
    }

    if (Status created = create_environment(settings); !created) {
        return created;
    }
    if (Status created = create_controller(settings); !created) {
        return created;
    }
    if (Status got = creation_status(controller_->get_CoreWebView2(&web_view_)); !got) {
        return got;
    }
    if (!web_view_) {
        return creation_status(E_POINTER);
    }
    if (Status scheme = apply_colour_scheme(window_.theme()); !scheme) {
        return scheme;
    }
    theme_subscription_ = window_.subscribe([web_view = web_view_](WindowEvent& event) {
        if (const auto* changed = std::get_if<WindowThemeChanged>(&event)) {
            // A page keeps its last scheme when the runtime refuses the new one.
            ComPtr<ICoreWebView2_13> with_profile = offered<ICoreWebView2_13>(web_view);
            ComPtr<ICoreWebView2Profile> profile;
            if (with_profile && SUCCEEDED(with_profile->get_Profile(&profile)) && profile) {
                profile->put_PreferredColorScheme(changed->theme == ColourTheme::dark
                                                      ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                                      : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT);
            }
        }
    });
    if (Status background = apply_background(settings, surroundings.version); !background) {
        return background;
    }
    if (Status applied = apply_settings(settings); !applied) {
        return applied;
    }
    if (Status added = add_event_handlers(settings); !added) {
        return added;
    }

    // Request interception and the navigation and new-window decisions, before the first
    // navigation.
    if (settings.install_hookup) {
        if (Status hooked = settings.install_hookup(*web_view_.Get(), environment_, events_);
            !hooked) {
            return creation_error(hooked.error());
        }
    }

    auto hook = WebViewWindowHook::install(window_.handle(), host_, controller_);
    if (!hook) {
        return creation_error(hook.error());
    }
    hook_ = std::move(hook).value();

    if (Status shown = creation_status(controller_->put_IsVisible(settings.visible ? TRUE : FALSE));
        !shown) {
        return shown;
    }
    if (settings.focused) {
        if (Status focused = creation_status(
                controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC));
            !focused) {
            return focused;
        }
    }
    // Browser extensions are loaded here when a folder of them is configured; no window entry
    // of the shell configures one.
    if (Status fitted = fit_web_view(window_.handle(), host_, controller_.Get()); !fitted) {
        return creation_error(fitted.error());
    }
    auto start_address = to_wide(settings.start_address);
    if (!start_address) {
        return creation_error(start_address.error());
    }
    return creation_status(web_view_->Navigate(start_address->c_str()));
}

Status WebView::create_environment(const WebViewSettings& settings) {
    ComPtr<EnvironmentOptions> options = EnvironmentOptions::create();
    if (!options) {
        return creation_status(E_OUTOFMEMORY);
    }
    auto arguments = to_wide(compose_browser_arguments(
        settings.browser_arguments, settings.autoplay_without_gesture, settings.proxy));
    if (!arguments) {
        return creation_error(arguments.error());
    }
    const std::optional<std::wstring> language = user_interface_language();
    HRESULT set = options->put_AdditionalBrowserArguments(arguments->c_str());
    if (SUCCEEDED(set)) {
        set = options->put_Language(language ? language->c_str() : nullptr);
    }
    if (SUCCEEDED(set)) {
        set = options->put_TargetCompatibleBrowserVersion(kTargetRuntimeVersion);
    }
    if (SUCCEEDED(set)) {
        set =
            options->put_ScrollBarStyle(settings.scroll_bar_style == ScrollBarStyle::fluent_overlay
                                            ? COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY
                                            : COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT);
    }
    if (SUCCEEDED(set)) {
        set = options->put_AreBrowserExtensionsEnabled(settings.browser_extensions ? TRUE : FALSE);
    }
    if (Status prepared = creation_status(set); !prepared) {
        return prepared;
    }

    auto completion = std::make_shared<Completion<ICoreWebView2Environment>>();
    auto handler =
        recording_handler<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>(completion);
    if (!handler) {
        return creation_status(E_OUTOFMEMORY);
    }
    const std::wstring folder = settings.profile_folder.value_or(L"");
    if (Status started = creation_status(CreateCoreWebView2EnvironmentWithOptions(
            nullptr, folder.c_str(), options.Get(), handler.Get()));
        !started) {
        return started;
    }
    return take_delivered(*completion, environment_, "environment");
}

Status WebView::create_controller(const WebViewSettings& settings) {
    auto completion = std::make_shared<Completion<ICoreWebView2Controller>>();
    auto handler =
        recording_handler<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>(completion);
    if (!handler) {
        return creation_status(E_OUTOFMEMORY);
    }

    if (ComPtr<ICoreWebView2Environment10> with_options =
            offered<ICoreWebView2Environment10>(environment_)) {
        ComPtr<ICoreWebView2ControllerOptions> options;
        if (Status created =
                creation_status(with_options->CreateCoreWebView2ControllerOptions(&options));
            !created) {
            return created;
        }
        if (!options) {
            return creation_status(E_POINTER);
        }
        if (settings.transparent || settings.background) {
            if (auto with_background = offered<ICoreWebView2ControllerOptions3>(options)) {
                const COREWEBVIEW2_COLOR colour =
                    settings.transparent ? COREWEBVIEW2_COLOR{0, 0, 0, 0}
                                         : runtime_colour(opaque_or_clear(*settings.background));
                if (Status set =
                        creation_status(with_background->put_DefaultBackgroundColor(colour));
                    !set) {
                    return set;
                }
            }
        }
        if (Status set = creation_status(
                options->put_IsInPrivateModeEnabled(settings.private_profile ? TRUE : FALSE));
            !set) {
            return set;
        }
        if (Status started = creation_status(with_options->CreateCoreWebView2ControllerWithOptions(
                host_, options.Get(), handler.Get()));
            !started) {
            return started;
        }
    } else if (Status started = creation_status(
                   environment_->CreateCoreWebView2Controller(host_, handler.Get()));
               !started) {
        return started;
    }

    if (Status taken = take_delivered(*completion, controller_, "controller"); !taken) {
        return taken;
    }

    if (settings.drag_drop_handler) {
        // Dropped files go to the shell, not to the runtime, which would open them as pages; the
        // shell's targets stand in front of the runtime's and pass every other drag on, so text
        // and links dragged in from other programs still reach the page. Only where the shell
        // could take over none of the runtime's windows (they belong to another process) is
        // the runtime told to refuse external drops itself, files included.
        drop_registration_ =
            std::make_unique<FileDropRegistration>(host_, settings.drag_drop_handler);
        if (drop_registration_->windows().empty()) {
            if (auto with_drop = offered<ICoreWebView2Controller4>(controller_)) {
                if (Status set = creation_status(with_drop->put_AllowExternalDrop(FALSE)); !set) {
                    return set;
                }
            }
        }
    }
    return success();
}

Status WebView::apply_colour_scheme(ColourTheme theme) {
    auto with_profile = offered<ICoreWebView2_13>(web_view_);
    if (!with_profile) {
        return success();
    }
    ComPtr<ICoreWebView2Profile> profile;
    if (Status got = creation_status(with_profile->get_Profile(&profile)); !got) {
        return got;
    }
    if (!profile) {
        return creation_status(E_POINTER);
    }
    return creation_status(profile->put_PreferredColorScheme(
        theme == ColourTheme::dark ? COREWEBVIEW2_PREFERRED_COLOR_SCHEME_DARK
                                   : COREWEBVIEW2_PREFERRED_COLOR_SCHEME_LIGHT));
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
    return creation_status(with_background->put_DefaultBackgroundColor(runtime_colour(*colour)));
}

Status WebView::apply_settings(const WebViewSettings& settings) {
    ComPtr<ICoreWebView2Settings> base;
    if (Status got = creation_status(web_view_->get_Settings(&base)); !got) {
        return got;
    }
    if (!base) {
        return creation_status(E_POINTER);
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
            auto user_agent = to_wide(*settings.user_agent);
            if (!user_agent) {
                return creation_error(user_agent.error());
            }
            set = settings2->put_UserAgent(user_agent->c_str());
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
    return creation_status(set);
}

Status WebView::add_event_handlers(const WebViewSettings& settings) {
    // A page's window.close() takes the web view away; the main window stays open and empty.
    auto close_requested = ComHandler<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*,
                                      IUnknown*>::create([host = host_](ICoreWebView2*, IUnknown*) {
        DestroyWindow(host);
        return S_OK;
    });
    if (!close_requested) {
        return creation_status(E_OUTOFMEMORY);
    }
    if (Status added =
            events_.add(*web_view_.Get(), &ICoreWebView2::add_WindowCloseRequested,
                        &ICoreWebView2::remove_WindowCloseRequested, close_requested.Get());
        !added) {
        return creation_error(added.error());
    }
    // A failed process of the runtime: the page is reloaded or the web view recreated.
    auto process_failed = ComHandler<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                                     ICoreWebView2ProcessFailedEventArgs*>::
        create([this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
            return args ? on_process_failed(*args) : E_INVALIDARG;
        });
    if (!process_failed) {
        return creation_status(E_OUTOFMEMORY);
    }
    if (Status added = events_.add(*web_view_.Get(), &ICoreWebView2::add_ProcessFailed,
                                   &ICoreWebView2::remove_ProcessFailed, process_failed.Get());
        !added) {
        return creation_error(added.error());
    }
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
    auto loading = ComHandler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                              ICoreWebView2ContentLoadingEventArgs*>::
        create([report](ICoreWebView2* sender, ICoreWebView2ContentLoadingEventArgs*) {
            return report(sender, PageLoadStage::started);
        });
    auto completed = ComHandler<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                                ICoreWebView2NavigationCompletedEventArgs*>::
        create([report](ICoreWebView2* sender, ICoreWebView2NavigationCompletedEventArgs*) {
            return report(sender, PageLoadStage::finished);
        });
    if (!loading || !completed) {
        return creation_status(E_OUTOFMEMORY);
    }
    if (Status added = events_.add(*web_view_.Get(), &ICoreWebView2::add_ContentLoading,
                                   &ICoreWebView2::remove_ContentLoading, loading.Get());
        !added) {
        return creation_error(added.error());
    }
    if (Status added = events_.add(*web_view_.Get(), &ICoreWebView2::add_NavigationCompleted,
                                   &ICoreWebView2::remove_NavigationCompleted, completed.Get());
        !added) {
        return creation_error(added.error());
    }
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
    if (theme_subscription_) {
        window_.unsubscribe(*theme_subscription_);
        theme_subscription_.reset();
    }
    web_view_.Reset();
    controller_.Reset();
    environment_.Reset();
}

WebView::~WebView() {
    release_runtime();
    if (host_ != nullptr && IsWindow(host_)) {
        RemoveWindowSubclass(host_, &WebView::host_procedure, kHostSubclassId);
        // Normally the host went with the main window; after a failed creation it goes here.
        if (GetParent(host_) == window_.handle()) {
            DestroyWindow(host_);
        }
    }
}

HRESULT WebView::on_process_failed(ICoreWebView2ProcessFailedEventArgs& args) {
    COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
    if (const HRESULT got = args.get_ProcessFailedKind(&kind); FAILED(got)) {
        return got;
    }
    switch (
        failure_policy_.decide(process_failure_kind(kind), ProcessFailurePolicy::Clock::now())) {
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
            // Not from inside the runtime's own event: the old web view is released on the
            // way, so the work waits for the host window's next message.
            if (!PostMessageW(host_, kRecreateMessage, 0, 0)) {
                fail(last_win32_error().within("failed to recreate the web view"));
            }
            return S_OK;
        case ProcessFailureAction::give_up:
            fail(Error::message("the web view's browser process keeps exiting"));
            return S_OK;
    }
    return S_OK;
}

void WebView::recreate() {
    release_runtime();
    if (Status built = build(settings_, surroundings_); !built) {
        fail(built.error());
    }
}

void WebView::fail(const Error& error) {
    if (surroundings_.loop != nullptr) {
        surroundings_.loop->raise_fatal({"runtime error: " + error.describe()});
    }
}

LRESULT CALLBACK WebView::host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                         UINT_PTR, DWORD_PTR data) {
    if (message == kRecreateMessage) {
        auto* self = reinterpret_cast<WebView*>(data);
        try {
            self->recreate();
        } catch (const std::exception& failure) {
            self->fail(Error::message(failure.what()));
        } catch (...) {
            self->fail(Error::message("failed to recreate the web view"));
        }
        return 0;
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

}  // namespace quivo::win

namespace quivo::win {

Result<PixelRect> WebView::bounds() const {
    if (!controller_) {
        return Error::message("the web view has no controller");
    }
    RECT bounds{};
    QUIVO_TRY(check_hresult(controller_->get_Bounds(&bounds)));
    return PixelRect{bounds.left, bounds.top, bounds.right, bounds.bottom};
}

Result<std::string> WebView::runtime_version() const {
    if (!environment_) {
        return Error::message("the web view has no environment");
    }
    LPWSTR version = nullptr;
    const HRESULT read = environment_->get_BrowserVersionString(&version);
    const std::wstring text =
        SUCCEEDED(read) && version != nullptr ? std::wstring(version) : std::wstring();
    CoTaskMemFree(version);  // the caller's, also when the call fails
    QUIVO_TRY(check_hresult(read));
    return to_utf8(text);
}

}  // namespace quivo::win
