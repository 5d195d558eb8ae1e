// The page bridge of the shell's web view: the dispatcher with the operation groups set up at
// start in their fixed order, the scripts every document receives, both transports (the call
// scheme's requests and the messages documents post), calls without the key held open, and the
// shell's events delivered to the documents that listen. It serves the one web view it is
// attached to: it tells the web view's documents (core/hookup/page_documents.h) what the runtime
// reports and carries out what they decide.
#pragma once

#include <wrl/client.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/app_group.h"
#include "core/bridge/groups/bridge_groups.h"
#include "core/bridge/groups/event_group.h"
#include "core/config/shell_config.h"
#include "core/hookup/navigation_decision.h"
#include "core/hookup/page_documents.h"
#include "core/window/web_view_events.h"
#include "core/window/window_events.h"
#include "win/base/system_error.h"
#include "win/com/event_revoker.h"
#include "win/hookup/web_message_reception.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

class ShellPageBridge : public std::enable_shared_from_this<ShellPageBridge> {
  public:
    // Sets up the groups in their fixed order, answering from `hosts`, which must outlive the
    // bridge; the first failure is returned.
    static Result<std::shared_ptr<ShellPageBridge>> set_up(const ShellContext& context,
                                                           std::string key, GroupHosts hosts);
    ~ShellPageBridge();
    ShellPageBridge(const ShellPageBridge&) = delete;
    ShellPageBridge& operator=(const ShellPageBridge&) = delete;

    // The six scripts for documents of `entry`'s window, in order.
    std::vector<std::string> scripts(const WindowEntry& entry) const;
    // Each set-up group's navigation rule, in order.
    std::vector<NavigationDecision::GroupHook> navigation_hooks() const;

    // Serves `web_view` of window `window_label`: runs the answers of the message transport and
    // the events in it, and follows its documents through NavigationStarting, ContentLoading and
    // NavigationCompleted and their processes through ProcessFailed (registered in
    // `registrations`, which the web view ends). Attach before anything else listens to those
    // events, so that the bridge's view of the document has changed before their handlers
    // publish.
    Status attach(ICoreWebView2& web_view,
                  Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                  std::string window_label, EventRevokers& registrations);
    // Lets go of the web view: held requests are closed, subscriptions end.
    void detach();

    // The call scheme's handler, and its head step: the answer from a request's head alone, or
    // the step that answers the call with its body.
    HttpAnswer answer_call(const HttpRequest& request);
    SchemeHeadOutcome answer_call_head(const HttpRequest& head);
    // Keeps open a request whose answer was withheld.
    HRESULT hold(ICoreWebView2WebResourceRequestedEventArgs& args);
    // The message transport: settles the call in the web view's document. What is looked at
    // before the text is read whole: its source, then its head.
    void answer_posted(const PostedMessage& message);
    bool accepts_posts_from(std::string_view source) const;
    bool accepts_posted_head(std::string_view head) const;

    // The shell's events, to the documents listening; the session's end to the app group's
    // listeners. A close request is vetoed while a document of the window listens to it and the
    // page answers for itself: its renderer not reported unresponsive, and the last close
    // request's delivery run within a few seconds.
    void window_event(WindowEvent& event);
    void page_load(PageLoadStage stage, const std::string& address);
    void file_drag(const FileDragEvent& event);

  private:
    ShellPageBridge();
    BridgeCaller caller() const {
        return {window_label_, window_label_, documents_.current(), documents_.top_level_address(),
                documents_.incoming_address()};
    }
    // What ends with a document that ended, beyond what the documents let go of themselves.
    void ended(std::optional<DocumentId> document);
    // The web view's address, if it can be read.
    std::optional<std::string> web_view_source() const;
    // The handler that tells the documents a script of `document` ran, or none when the script
    // is dropped; asked before a script is widened.
    std::optional<Microsoft::WRL::ComPtr<ICoreWebView2ExecuteScriptCompletedHandler>> script_run(
        DocumentId document);
    void run_in_document(DocumentId document, const std::string& script);
    void settle_in_document(DocumentId document, const SettleScript& script);

    std::string key_;
    std::unique_ptr<BridgeDispatcher> dispatcher_;
    EventGroup* events_ = nullptr;
    AppGroup* app_ = nullptr;
    Microsoft::WRL::ComPtr<ICoreWebView2> web_view_;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
    std::string window_label_;
    PageDocuments documents_;
};

}  // namespace quivo::win
