#include "win/app/application.h"

#include <windows.h>

#include "core/config/product_identity.h"
#include "core/content/local_origin.h"
#include "win/base/fatal_error.h"
#include "win/base/wide_text.h"
#include "win/hookup/web_view_hookup.h"
#include "win/web_view/profile_folder.h"
#include "win/web_view/web_view.h"
#include "win/window/dark_mode.h"
#include "win/window/dpi_awareness.h"

namespace quivo::win {
Application::Application(ShellContext context, SystemVersion version)
    : context_(std::move(context)),
      version_(version),
      dark_mode_supported_(supports_dark_mode(version)),
      web_view_factory_([this](MainWindow& window) { return create_web_view(window); }) {}

Result<std::unique_ptr<Application>> Application::create(ShellContext context,
                                                         std::string bridge_key) {
    set_process_dpi_awareness(system_dpi_awareness_functions());

    const SystemVersion version = read_system_version();
    std::unique_ptr<Application> application(new Application(std::move(context), version));
    application->message_window_ = QUIVO_TRY(MessageWindow::create());

    allow_dark_mode_for_process(version, system_dark_mode_exports());
    application->probe_web_view_runtime();

    application->page_bridge_ = QUIVO_TRY(ShellPageBridge::set_up(
        application->context_, std::move(bridge_key), application->bridge_hosts_.groups()));
    return application;
}

void Application::probe_web_view_runtime() {
    runtime_available_ = quivo::win::probe_web_view_runtime();
}

Result<std::unique_ptr<HostedWebView>> Application::create_web_view(MainWindow& window) {
    const WindowEntry* entry = nullptr;
    for (const WindowEntry& candidate : context_.config.windows) {
        if (candidate.label == window.label()) {
            entry = &candidate;
        }
    }
    if (entry == nullptr) {
        return Error::message("no window entry labelled " + window.label());
    }
    // Page loads, dragged files and the window's notifications reach the pages that listen
    // through the page bridge.
    std::shared_ptr<ShellPageBridge> bridge = page_bridge_;
    const PageEventSinks sinks{[bridge](PageLoadStage stage, const std::string& address) {
                                   bridge->page_load(stage, address);
                               },
                               [bridge](const FileDragEvent& event) { bridge->file_drag(event); }};
    // From before the web view's creation, which pumps the window's messages.
    WindowSubscription window_events =
        window.subscribe([bridge](WindowEvent& event) { bridge->window_event(event); });
    const std::wstring identifier = QUIVO_TRY(to_wide(context_.config.identifier));
    WebViewSettings settings = web_view_settings(
        *entry, first_address(entry->start_page, kContentWord, entry->use_https_scheme),
        web_view_profile_folder(identifier), sinks);
    auto hookup = shell_web_view_hookup(context_, *entry, page_bridge_);
    settings.install_hookup = hookup_installer(hookup);
    settings.release_hookup = hookup_releaser(std::move(hookup));
    std::unique_ptr<HostedWebView> web_view = QUIVO_TRY_WITHIN(
        WebView::create(window, settings, {runtime_available_.value_or(false), version_, &loop_}),
        "runtime error");
    web_view->window_listener = std::move(window_events);
    return web_view;
}

std::int32_t Application::run() {
    // The ready notification comes first, before the loop waits for any message.
    if (Status created = create_configured_windows(); !created) {
        report_fatal_error("main", {"Failed to setup app: " + created.error().describe()});
        return kFatalExitCode;
    }
    for (;;) {
        if (const std::optional<std::int32_t> code = loop_.leave_with()) {
            return *code;
        }
        MSG message;
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return 0;  // WM_QUIT
        }
        if (got == -1) {
            report_fatal_error("main", {"error while running Quivo desktop shell: " +
                                        last_win32_error().describe()});
            return kFatalExitCode;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

Status Application::create_configured_windows() {
    for (const WindowEntry& entry : context_.config.windows) {
        if (!entry.create) {
            continue;
        }
        QUIVO_TRY(create_window(entry));
    }
    return success();
}

Status Application::create_window(const WindowEntry& entry) {
    QUIVO_TRY(windows_.check_new_label(entry.label));
    WindowSurroundings surroundings{version_, dark_mode_supported_, application_theme_, &loop_};
    std::unique_ptr<MainWindow> window = QUIVO_TRY(
        MainWindow::create(entry, context_.default_window_icon, surroundings,
                           [this](const std::string& label) { on_window_destroyed(label); }));
    const Status hosted = window->host_web_view(web_view_factory_);
    // Without a runtime nothing was started: that failure stands even when the user closed the
    // window behind the missing-runtime dialog.
    const bool runtime_missing = !runtime_available_.value_or(true);
    if (window->handle() == nullptr && !(runtime_missing && !hosted)) {
        // The user closed the window while its web view was starting (the creation pumps
        // messages): a normal end, not a failed start.
        if (windows_.empty()) {
            loop_.request_exit(0);
        }
        return success();
    }
    if (!hosted) {
        return hosted;  // the window is dropped on the way out
    }
    windows_.add(std::move(window));
    return success();
}

void Application::on_window_destroyed(const std::string& label) {
    if (windows_.remove(label) && windows_.empty()) {
        // The exit request: nothing vetoes it.
        loop_.request_exit(0);
    }
}

}  // namespace quivo::win
