#include "win/hookup/shell_page_bridge.h"

#include <limits>

#include "core/bridge/bridge_scripts.h"
#include "core/bridge/groups/bridge_groups.h"
#include "core/config/product_identity.h"
#include "win/base/com_handler.h"
#include "win/base/runtime_text.h"
#include "win/base/tick_clock.h"
#include "win/base/wide_text.h"
#include "win/bridge_hosts/page_events.h"
#include "win/web_view/web_view.h"

namespace quivo::win {

using Microsoft::WRL::ComPtr;

Result<std::shared_ptr<ShellPageBridge>> ShellPageBridge::set_up(const ShellContext& context,
                                                                 std::string key,
                                                                 GroupHosts hosts) {
    std::shared_ptr<ShellPageBridge> bridge(new ShellPageBridge);
    bridge->key_ = key;
    ShellPageBridge* self = bridge.get();
    BridgeGroups made = make_bridge_groups(
        AppIdentity{context.config.product_name, context.config.version, context.config.identifier},
        std::move(hosts), [self](DocumentId document, const std::string& script) {
            self->run_in_document(document, script);
        });
    bridge->events_ = made.events;
    bridge->app_ = made.app;
    bridge->dispatcher_ = QUIVO_TRY(BridgeDispatcher::set_up(
        {std::move(key), std::string(kContentWord), &context.permissions}, std::move(made.groups)));
    return bridge;
}

ShellPageBridge::~ShellPageBridge() {
    detach();
}

std::vector<std::string> ShellPageBridge::scripts(const WindowEntry& entry) const {
    return bridge_scripts({.key = key_,
                           .window_label = entry.label,
                           .webview_label = entry.label,
                           .bridge_word = kBridgeWord,
                           .content_word = kContentWord,
                           .secure_form = entry.use_https_scheme});
}

std::vector<NavigationDecision::GroupHook> ShellPageBridge::navigation_hooks() const {
    return dispatcher_->navigation_hooks();
}

Status ShellPageBridge::attach(ICoreWebView2& web_view,
                               ComPtr<ICoreWebView2Environment> environment,
                               std::string window_label, EventRevokers& registrations) {
    web_view_ = &web_view;
    window_label_ = std::move(window_label);
    // No document is known until the first one loads: until then no call is local.
    navigating_ = false;
    top_level_address_.clear();
    held_.set_environment(std::move(environment));
    const std::weak_ptr<ShellPageBridge> weak = weak_from_this();
    QUIVO_TRY(registrations.on(
        web_view, &ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
        [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            auto self = weak.lock();
            if (!self || args == nullptr) {
                return S_OK;
            }
            // A navigation cancelled before us leaves the document as it is; when that cannot be
            // told, the document ends, which loses nothing but its subscriptions.
            BOOL cancelled = FALSE;
            if (SUCCEEDED(args->get_Cancel(&cancelled)) && cancelled) {
                return S_OK;
            }
            auto address = read_runtime_text([&](LPWSTR* text) { return args->get_Uri(text); });
            self->navigation_started(address ? address.value() : std::string());
            return S_OK;
        }));
    QUIVO_TRY(registrations.on(web_view, &ICoreWebView2::add_ContentLoading,
                               &ICoreWebView2::remove_ContentLoading,
                               [weak](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                                   if (auto self = weak.lock()) {
                                       self->document_committed();
                                   }
                                   return S_OK;
                               }));
    QUIVO_TRY(registrations.on(web_view, &ICoreWebView2::add_NavigationCompleted,
                               &ICoreWebView2::remove_NavigationCompleted,
                               [weak](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                                   if (auto self = weak.lock()) {
                                       self->navigation_completed();
                                   }
                                   return S_OK;
                               }));
    return registrations.on(web_view, &ICoreWebView2::add_ProcessFailed,
                            &ICoreWebView2::remove_ProcessFailed,
                            [weak](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                                COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                                if (args == nullptr || FAILED(args->get_ProcessFailedKind(&kind))) {
                                    return S_OK;
                                }
                                if (auto self = weak.lock()) {
                                    self->process_failed(process_failure_kind(kind));
                                }
                                return S_OK;
                            });
}

void ShellPageBridge::detach() {
    if (!web_view_) {
        return;
    }
    // A number no document has yet: whatever was issued for the web view's documents is
    // dropped, and its held calls are answered while its environment still serves.
    next_document();
    navigating_ = false;
    web_view_.Reset();
}

void ShellPageBridge::next_document() {
    const DocumentId previous = document_++;
    responsiveness_.heard_from();
    held_.release_all_but(document_);
    dispatcher_->document_gone(previous);
}

void ShellPageBridge::navigation_started(const std::string& address) {
    next_document();
    navigating_ = true;
    pending_address_ = address;
}

void ShellPageBridge::document_committed() {
    // What the leaving document did while the navigation ran ends with it too.
    next_document();
    navigating_ = false;
    top_level_address_ = web_view_source(pending_address_);
}

void ShellPageBridge::navigation_completed() {
    // Without a new document (a download, an answer with no content) the old one stays, under
    // the number it got when the navigation started. A page restored from the history may come
    // back without ContentLoading: the address is read again either way.
    navigating_ = false;
    top_level_address_ = web_view_source(top_level_address_);
}

std::string ShellPageBridge::web_view_source(const std::string& fallback) const {
    if (!web_view_) {
        return fallback;
    }
    auto source = read_runtime_text([&](LPWSTR* text) { return web_view_->get_Source(text); });
    return source ? std::move(source).value() : fallback;
}

void ShellPageBridge::process_failed(ProcessFailureKind kind) {
    switch (kind) {
        case ProcessFailureKind::render_unresponsive:
            responsiveness_.reported_unresponsive(tick_clock_now());
            break;
        case ProcessFailureKind::render_exited:
        case ProcessFailureKind::browser_exited:
            if (web_view_) {
                next_document();
            }
            break;
        case ProcessFailureKind::other:
            break;
    }
}

HttpAnswer ShellPageBridge::answer_call(const HttpRequest& request) {
    responsiveness_.heard_from();
    return dispatcher_->answer_http(request, caller());
}

std::optional<HttpAnswer> ShellPageBridge::answer_call_head(const HttpRequest& head) {
    return dispatcher_->answer_http_head(head, caller());
}

std::uint64_t ShellPageBridge::call_body_bytes_to_read(const HttpRequest& head) const {
    return dispatcher_->body_bytes_to_read(head);
}

bool ShellPageBridge::accepts_posts_from(std::string_view source) const {
    return dispatcher_->accepts_posts_from(source, caller());
}

bool ShellPageBridge::accepts_posted_head(std::string_view head) const {
    return dispatcher_->accepts_posted_head(head);
}

HRESULT ShellPageBridge::hold(ICoreWebView2WebResourceRequestedEventArgs& args) {
    return held_.hold(args, document_);
}

void ShellPageBridge::answer_posted(const PostedMessage& message) {
    responsiveness_.heard_from();
    // Posted while the web view navigates, the text comes from the leaving document: its answer
    // would run in the next one, so the call is not run at all.
    if (navigating_) {
        return;
    }
    if (auto script = dispatcher_->answer_posted(message.text, message.source, caller())) {
        run_in_document(document_, *script);
    }
}

void ShellPageBridge::run_in_document(DocumentId document, const std::string& script) {
    // The document went away meanwhile, or is going: what was meant for it is dropped rather
    // than run in the next one.
    if (!web_view_ || navigating_ || document != document_) {
        return;
    }
    // A close request's delivery tells whether the page still runs what it is sent.
    const bool watched = delivering_close_;
    if (watched) {
        responsiveness_.delivery_sent(tick_clock_now());
    }
    auto done = ComHandler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>::create(
        [watched, bridge = weak_from_this(), document](HRESULT, LPCWSTR) {
            auto self = bridge.lock();
            if (watched && self && self->document_ == document) {
                self->responsiveness_.delivery_run();
            }
            return S_OK;
        });
    const auto wide_script = to_wide(script);
    if (!wide_script) {
        return;  // not UTF-8: nothing the document could run
    }
    web_view_->ExecuteScript(wide_script.value().c_str(), done.Get());
}

void ShellPageBridge::window_event(WindowEvent& event) {
    if (is_application_event(event)) {
        const PageEvent page_event = window_page_event(event);
        app_->publish(page_event.name, page_event.payload);
        return;
    }
    if (auto* close = std::get_if<WindowCloseRequested>(&event)) {
        // Only a page that can act on the request keeps the window open: one that is gone or
        // hangs would keep it open for good.
        if (!web_view_ || !events_->has_listener(kCloseRequestedEvent, window_label_) ||
            !responsiveness_.responsive(tick_clock_now())) {
            return;
        }
        close->vetoed = true;
    }
    const PageEvent page_event = window_page_event(event);
    delivering_close_ = std::holds_alternative<WindowCloseRequested>(event);
    events_->publish(page_event.name, page_event.payload);
    delivering_close_ = false;
    if (std::holds_alternative<WindowDestroyed>(event)) {
        detach();
    }
}

void ShellPageBridge::page_load(PageLoadStage stage, const std::string& address) {
    const PageEvent page_event = page_load_event(stage, address);
    events_->publish(page_event.name, page_event.payload);
}

void ShellPageBridge::file_drag(const FileDragEvent& event) {
    const PageEvent page_event = file_drag_event(event);
    events_->publish(page_event.name, page_event.payload);
}

}  // namespace quivo::win
