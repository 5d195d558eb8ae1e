// The page bridge of the shell's web view: the dispatcher with the operation groups set up at
// start in their fixed order, the scripts every document receives, both transports (the call
// scheme's requests and the messages documents post), calls without the key held open, and the
// shell's events delivered to the documents that listen. It serves the one web view it is
// attached to; its documents are counted from each ContentLoading of that web view, and what a
// document kept (subscriptions, held requests) ends when the next one starts, or when its renderer
// or the runtime's browser process exits.
#pragma once

#include <wrl/client.h>

#include <memory>
#include <string>
#include <vector>

#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/app_group.h"
#include "core/bridge/groups/event_group.h"
#include "core/bridge/groups/path_group.h"
#include "core/bridge/groups/webview_group.h"
#include "core/bridge/groups/window_group.h"
#include "core/config/shell_config.h"
#include "core/hookup/navigation_decision.h"
#include "core/hookup/page_responsiveness.h"
#include "core/hookup/process_failure_policy.h"
#include "win/base/event_revoker.h"
#include "win/base/system_error.h"
#include "win/bridge_hosts/native_menus.h"
#include "win/hookup/held_web_resource_requests.h"
#include "win/hookup/web_message_reception.h"
#include "win/web_view/web_view_settings.h"
#include "win/webview2/webview2_interfaces.h"
#include "win/window/window_events.h"

namespace quivo::win {

// Where the window, webview, app and path groups get their answers, and how the menu group
// finds the windows it shows menus in; the hosts must outlive the bridge.
struct BridgeGroupHosts {
    WindowHost& windows;
    WebViewHost& web_views;
    AppHost& app;
    PathHost& paths;
    NativeMenus::WindowFinder find_window;
};

class ShellPageBridge : public std::enable_shared_from_this<ShellPageBridge> {
  public:
    // Sets up the groups in their fixed order, answering from `hosts`; the first failure is
    // returned.
    static Result<std::shared_ptr<ShellPageBridge>> set_up(const ShellContext& context,
                                                           std::string key, BridgeGroupHosts hosts);
    ~ShellPageBridge();
    ShellPageBridge(const ShellPageBridge&) = delete;
    ShellPageBridge& operator=(const ShellPageBridge&) = delete;

    // The six scripts for documents of `entry`'s window, in order.
    std::vector<std::string> scripts(const WindowEntry& entry) const;
    // Each set-up group's navigation rule, in order.
    std::vector<NavigationDecision::GroupHook> navigation_hooks() const;

    // Serves `web_view` of window `window_label`: runs the answers of the message transport and
    // the events in it, counts its documents from its ContentLoading events and follows its
    // ProcessFailed events (registered in `registrations`, which the web view ends).
    Status attach(ICoreWebView2& web_view,
                  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                  std::string window_label, EventRevokers& registrations);
    // Lets go of the web view: held requests are closed, subscriptions end.
    void detach();

    // The call scheme's handler.
    HttpAnswer answer_call(const HttpRequest& request);
    // Keeps open a request whose answer was withheld.
    HRESULT hold(ICoreWebView2WebResourceRequestedEventArgs& args);
    // The message transport: settles the call in the web view's document.
    void answer_posted(const PostedMessage& message);

    // The shell's events, to the documents listening; the session's end to the app group's
    // listeners. A close request is vetoed while a document of the window listens to it and its
    // renderer is not reported unresponsive.
    void window_event(WindowEvent& event);
    void page_load(PageLoadStage stage, const std::string& address);
    void file_drag(const FileDragEvent& event);

    // A new document of the web view: whatever the previous one kept ends.
    void document_started();
    // A process of the runtime failed: an exited renderer or browser takes the document with it;
    // an unresponsive one leaves it, unable to keep the window open for now.
    void process_failed(ProcessFailureKind kind);

  private:
    ShellPageBridge() = default;
    BridgeCaller caller() const { return {window_label_, window_label_, document_}; }
    void run_in_document(DocumentId document, const std::string& script);

    std::string key_;
    std::unique_ptr<BridgeDispatcher> dispatcher_;
    EventGroup* events_ = nullptr;
    AppGroup* app_ = nullptr;
    PageResponsiveness responsiveness_;
    Microsoft::WRL::ComPtr<ICoreWebView2> web_view_;
    std::string window_label_;
    DocumentId document_ = 1;
    HeldWebResourceRequests held_;
};

}  // namespace quivo::win
