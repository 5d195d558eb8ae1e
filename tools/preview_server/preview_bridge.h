// The page bridge as the preview server carries it: the same dispatcher, permission table and
// groups as the shell, for pages in the window "main", over hosts of its own: what needs
// Windows (windows, monitors, web view bounds, decoding images, showing menus, the runtime's
// version, the system's folders) answers with an error that says so.
//
// Documents: a page that runs the preview's host stand-in (host_stand_in_script) names itself
// with a token on every call and reads the scripts the shell would run in it from a stream; the
// stream's end is the document's end. So events reach the pages that listen, and a call without
// the key is held until its page goes, as in the shell. Calls without a token count as one
// document that lasts as long as the preview.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/app_group.h"
#include "core/bridge/groups/event_group.h"
#include "core/bridge/groups/path_group.h"
#include "core/bridge/groups/webview_group.h"
#include "core/bridge/groups/window_group.h"
#include "core/config/permission_table.h"

namespace quivo {

class PreviewBridge {
  public:
    // Fails like the shell's set-up would. Each refused call's cause goes to `report`, if any.
    static Result<std::unique_ptr<PreviewBridge>> create(std::string key,
                                                         RefusalReport report = nullptr);

    // A request of the call scheme. A call without the key returns only when its document
    // goes (or stop()), with an answer no page can read; past kMaxHeldBridgeRequests held calls
    // it returns that answer at once.
    HttpAnswer answer_call(const HttpRequest& request);

    // A text posted through the message shim by the document at `source`, named by `token`
    // (empty: the document without one): the script to run in that document, or none.
    std::optional<std::string> answer_posted(std::string_view text, std::string_view source,
                                             std::string_view token = {});

    // The document named `token` begins at `address` (its stream opened): listening pages get
    // the page-load event ("started"), once a document. Its scripts are read with next_script
    // until document_gone.
    DocumentId open_document(std::string_view token, std::string_view address);
    // The document's page finished loading: the page-load event ("finished"), after its
    // "started" even when its stream has not opened yet.
    void page_loaded(std::string_view token, std::string_view address);
    // Waits up to `wait` for the next script to run in `document`.
    std::optional<std::string> next_script(DocumentId document, std::chrono::milliseconds wait);
    // Queues `script` to run in the document named `token`.
    void run_in(std::string_view token, std::string script);
    // The document went: its subscriptions and resources end and its held calls are let go.
    void document_gone(DocumentId document);
    void document_gone(std::string_view token);

    // Lets every held call and stream go, for the server's end.
    void stop();

    // The groups the preview sets up: the same as the shell's.
    const BridgeDispatcher& dispatcher() const { return *dispatcher_; }

  private:
    struct Document {
        std::deque<std::string> scripts;
        bool started = false;  // its page-load "started" was published
        bool gone = false;
    };

    PreviewBridge() = default;
    // The document named `token`, made on first sight; lock_ held.
    DocumentId document_for(std::string_view token);
    void publish_page_load(std::string_view address, std::string_view stage);
    // The document's "started", unless it was published already; lock_ held.
    void publish_start(DocumentId document, std::string_view address);
    void end_document(DocumentId document);

    PermissionTable permissions_;
    // The groups' answers; they outlive the dispatcher that holds the groups.
    std::unique_ptr<WindowHost> window_host_;
    std::unique_ptr<WebViewHost> web_view_host_;
    std::unique_ptr<AppHost> app_host_;
    std::unique_ptr<PathHost> path_host_;
    std::unique_ptr<BridgeDispatcher> dispatcher_;
    EventGroup* events_ = nullptr;  // among the dispatcher's groups

    // Guards the dispatcher and the documents: calls come on the server's worker threads.
    std::mutex lock_;
    std::condition_variable changed_;
    std::map<std::string, DocumentId, std::less<>> tokens_;
    std::map<DocumentId, Document> documents_;
    DocumentId next_document_ = 2;  // 1 is the document without a token
    std::size_t held_ = 0;
    bool stopping_ = false;
};

// The header a page's host stand-in names its document with.
inline constexpr std::string_view kPreviewDocumentHeader = "quivo-preview-document";

// The preview's stand-in for what the runtime gives a document, to run before the bridge's
// scripts: the host message channel (posting to the preview), the document's token on the
// bridge's calls, and the stream of scripts the shell would run in the document. `word` is the
// preview's own host word.
std::string host_stand_in_script(std::string_view word);

}  // namespace quivo
