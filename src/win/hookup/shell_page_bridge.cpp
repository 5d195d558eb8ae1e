#include "win/hookup/shell_page_bridge.h"

#include "core/bridge/bridge_names.h"
#include "core/bridge/bridge_scripts.h"
#include "core/bridge/groups/bridge_groups.h"
#include "core/bridge/groups/page_events.h"
#include "core/config/product_identity.h"
#include "win/base/runtime_text.h"
#include "win/base/tick_clock.h"
#include "win/base/wide_text.h"
#include "win/com/com_handler.h"
#include "win/hookup/held_web_resource_request.h"
#include "win/hookup/refusal_debug_output.h"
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
    bridge->dispatcher_ =
        QUIVO_TRY(BridgeDispatcher::set_up({std::move(key), std::string(kContentWord),
                                            &context.permissions, &send_refusal_to_debug_output},
                                           std::move(made.groups)));
    return bridge;
}

ShellPageBridge::ShellPageBridge() : documents_(kMaxHeldBridgeRequests) {}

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
    environment_ = std::move(environment);
    window_label_ = std::move(window_label);
    documents_.attach();
    const std::weak_ptr<ShellPageBridge> weak = weak_from_this();
    QUIVO_TRY(registrations.on(
        web_view, &ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
        [weak](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            auto self = weak.lock();
            if (!self || args == nullptr) {
                return S_OK;
            }
            // When it cannot be told whether a navigation was cancelled before us, the document
            // ends, which loses nothing but what it kept.
            BOOL cancel = FALSE;
            const bool cancelled = SUCCEEDED(args->get_Cancel(&cancel)) && cancel != FALSE;
            auto address = read_runtime_text([&](LPWSTR* text) { return args->get_Uri(text); });
            self->ended(self->documents_.navigation_started(
                address ? std::move(address).value() : std::string(), cancelled));
            return S_OK;
        }));
    QUIVO_TRY(registrations.on(
        web_view, &ICoreWebView2::add_ContentLoading, &ICoreWebView2::remove_ContentLoading,
        [weak](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            if (auto self = weak.lock()) {
                self->ended(self->documents_.document_committed(self->web_view_source()));
            }
            return S_OK;
        }));
    QUIVO_TRY(registrations.on(web_view, &ICoreWebView2::add_NavigationCompleted,
                               &ICoreWebView2::remove_NavigationCompleted,
                               [weak](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs*) {
                                   if (auto self = weak.lock()) {
                                       self->documents_.navigation_completed(
                                           self->web_view_source());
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
                                    self->ended(self->documents_.process_failed(
                                        process_failure_kind(kind), tick_clock_now()));
                                }
                                return S_OK;
                            });
}

void ShellPageBridge::detach() {
    ended(documents_.detach());
    web_view_.Reset();
}

void ShellPageBridge::ended(std::optional<DocumentId> document) {
    if (document) {
        dispatcher_->document_gone(*document);
    }
}

std::optional<std::string> ShellPageBridge::web_view_source() const {
    if (!web_view_) {
        return std::nullopt;
    }
    auto source = read_runtime_text([&](LPWSTR* text) { return web_view_->get_Source(text); });
    if (!source) {
        return std::nullopt;
    }
    return std::move(source).value();
}

HttpAnswer ShellPageBridge::answer_call(const HttpRequest& request) {
    documents_.heard_from();
    return dispatcher_->answer_http(request, caller());
}

SchemeHeadOutcome ShellPageBridge::answer_call_head(const HttpRequest& head) {
    SchemeHeadOutcome outcome = dispatcher_->answer_http_head(head, caller());
    if (std::holds_alternative<std::unique_ptr<SchemeBodyStep>>(outcome)) {
        documents_.heard_from();  // a call that may run: the page answers for itself
    }
    return outcome;
}

bool ShellPageBridge::accepts_posts_from(std::string_view source) const {
    return dispatcher_->accepts_posts_from(source, caller());
}

bool ShellPageBridge::accepts_posted_head(std::string_view head) const {
    return dispatcher_->accepts_posted_head(head);
}

HRESULT ShellPageBridge::hold(ICoreWebView2WebResourceRequestedEventArgs& args) {
    // At the bound the new call is the one refused: the caller answers it at once, while the
    // older ones stay held as long as their documents live.
    if (!documents_.can_hold()) {
        return HRESULT_FROM_WIN32(ERROR_BUSY);
    }
    std::unique_ptr<HeldCall> held;
    const HRESULT deferred = HeldWebResourceRequest::hold(args, environment_, held);
    if (SUCCEEDED(deferred)) {
        documents_.hold(std::move(held));
    }
    return deferred;
}

void ShellPageBridge::answer_posted(const PostedMessage& message) {
    documents_.heard_from();
    if (!documents_.runs_posted_calls()) {
        return;
    }
    if (auto script = dispatcher_->answer_posted(message.text, message.source, caller())) {
        settle_in_document(documents_.current(), *script);
    }
}

std::optional<ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>> ShellPageBridge::script_run(
    DocumentId document) {
    const PageDocuments::ScriptRun run = documents_.run_script(document, tick_clock_now());
    if (run == PageDocuments::ScriptRun::dropped) {
        return std::nullopt;
    }
    const bool watched = run == PageDocuments::ScriptRun::watched;
    return ComHandler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>::create(
        [watched, bridge = weak_from_this(), document](HRESULT, LPCWSTR) {
            auto self = bridge.lock();
            if (watched && self) {
                self->documents_.watched_script_ran(document);
            }
            return S_OK;
        });
}

void ShellPageBridge::run_in_document(DocumentId document, const std::string& script) {
    const auto done = script_run(document);
    if (!done) {
        return;
    }
    const auto wide_script = to_wide(script);
    if (!wide_script) {
        return;  // not UTF-8: nothing the document could run
    }
    web_view_->ExecuteScript(wide_script.value().c_str(), done->Get());
}

void ShellPageBridge::settle_in_document(DocumentId document, const SettleScript& script) {
    const auto done = script_run(document);
    if (!done) {
        return;
    }
    // Written once into the text the runtime reads; wchar_t is the same 16-bit unit here.
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    std::u16string wide_script;
    if (!script.append_utf16(wide_script)) {
        return;  // not UTF-8: nothing the document could run
    }
    web_view_->ExecuteScript(reinterpret_cast<LPCWSTR>(wide_script.c_str()), done->Get());
}

void ShellPageBridge::window_event(WindowEvent& event) {
    if (is_application_event(event)) {
        const PageEvent page_event = window_page_event(event);
        app_->publish(page_event.name, page_event.payload);
        return;
    }
    auto* close = std::get_if<WindowCloseRequested>(&event);
    if (close != nullptr) {
        if (!documents_.keeps_window_open(
                events_->has_listener(kCloseRequestedEvent, window_label_), tick_clock_now())) {
            return;
        }
        close->vetoed = true;
        documents_.close_delivery_started();
    }
    const PageEvent page_event = window_page_event(event);
    events_->publish(page_event.name, page_event.payload);
    documents_.close_delivery_ended();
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
