#include "win/hookup/shell_page_bridge.h"

#include <limits>

#include "core/bridge/bridge_scripts.h"
#include "core/bridge/groups/bridge_groups.h"
#include "core/config/product_identity.h"
#include "win/base/com_handler.h"
#include "win/base/wide_text.h"
#include "win/bridge_hosts/page_events.h"
#include "win/bridge_hosts/system_image_decoder.h"

namespace quivo::win {

using Microsoft::WRL::ComPtr;

Result<std::shared_ptr<ShellPageBridge>> ShellPageBridge::set_up(const ShellContext& context,
                                                                 std::string key,
                                                                 BridgeGroupHosts hosts) {
    std::shared_ptr<ShellPageBridge> bridge(new ShellPageBridge);
    bridge->key_ = key;
    ShellPageBridge* self = bridge.get();
    BridgeGroups made = make_bridge_groups(
        AppIdentity{context.config.product_name, context.config.version, context.config.identifier},
        {hosts.paths, hosts.windows, hosts.web_views, hosts.app,
         std::make_unique<SystemImageDecoder>(),
         std::make_unique<NativeMenus>(
             std::move(hosts.find_window),
             [&windows = hosts.windows] { return windows.window_labels(); })},
        [self](DocumentId document, const std::string& script) {
            self->run_in_document(document, script);
        });
    bridge->events_ = made.events;
    bridge->dispatcher_ = QUIVO_TRY(BridgeDispatcher::set_up(
        {std::move(key), std::string(kContentScheme), &context.permissions},
        std::move(made.groups)));
    return bridge;
}

ShellPageBridge::~ShellPageBridge() {
    detach();
}

std::vector<std::string> ShellPageBridge::scripts(const WindowEntry& entry) const {
    return bridge_scripts({.key = key_,
                           .window_label = entry.label,
                           .webview_label = entry.label,
                           .bridge_word = kBridgeScheme,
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
    held_.set_environment(std::move(environment));
    auto loading = ComHandler<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                              ICoreWebView2ContentLoadingEventArgs*>::
        create([weak = weak_from_this()](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
            if (auto self = weak.lock()) {
                self->document_started();
            }
            return S_OK;
        });
    if (!loading) {
        return hresult_error(E_OUTOFMEMORY);
    }
    return registrations.add(web_view, &ICoreWebView2::add_ContentLoading,
                             &ICoreWebView2::remove_ContentLoading, loading.Get());
}

void ShellPageBridge::detach() {
    if (!web_view_) {
        return;
    }
    // A number no document has yet: whatever was issued for the web view's documents is
    // dropped, and its held calls are answered while its environment still serves.
    const DocumentId gone = document_++;
    held_.release_all_but(document_);
    dispatcher_->document_gone(gone);
    web_view_.Reset();
}

void ShellPageBridge::document_started() {
    const DocumentId previous = document_++;
    held_.release_all_but(document_);
    dispatcher_->document_gone(previous);
}

HttpAnswer ShellPageBridge::answer_call(const HttpRequest& request) {
    return dispatcher_->answer_http(request, caller());
}

HRESULT ShellPageBridge::hold(ICoreWebView2WebResourceRequestedEventArgs& args) {
    return held_.hold(args, document_);
}

void ShellPageBridge::answer_posted(const PostedMessage& message) {
    if (auto script = dispatcher_->answer_posted(message.text, message.source, caller())) {
        run_in_document(document_, *script);
    }
}

void ShellPageBridge::run_in_document(DocumentId document, const std::string& script) {
    // The document went away meanwhile: what was meant for it is dropped.
    if (!web_view_ || document != document_) {
        return;
    }
    auto done = ComHandler<ICoreWebView2ExecuteScriptCompletedHandler, HRESULT, LPCWSTR>::create(
        [](HRESULT, LPCWSTR) { return S_OK; });
    const auto wide_script = to_wide(script);
    if (!wide_script) {
        return;  // not UTF-8: nothing the document could run
    }
    web_view_->ExecuteScript(wide_script.value().c_str(), done.Get());
}

void ShellPageBridge::window_event(WindowEvent& event) {
    if (auto* close = std::get_if<WindowCloseRequested>(&event)) {
        if (!events_->has_listener(kCloseRequestedEvent, window_label_)) {
            return;
        }
        close->vetoed = true;
    }
    const PageEvent page_event = window_page_event(event);
    events_->publish(page_event.name, page_event.payload);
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
