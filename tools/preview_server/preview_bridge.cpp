#include "preview_bridge.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/base/percent_decoding.h"
#include "core/bridge/answer_writer.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/groups/bridge_groups.h"
#include "core/bridge/header_lookup.h"
#include "core/bridge/json_reading.h"
#include "core/bridge/shell_events.h"
#include "core/config/product_identity.h"

namespace quivo {
namespace {

// The preview shows one page, as the window "main" and its web view; everything about them that
// only Windows can tell is left to the hosts' defaults, errors saying so.
class PreviewWindowHost final : public WindowHost {
  public:
    std::vector<std::string> window_labels() override { return {std::string(kMainWindowLabel)}; }
    bool has_window(std::string_view label) override { return label == kMainWindowLabel; }
};

class PreviewWebViewHost final : public WebViewHost {
  public:
    std::vector<WebViewDescription> web_views() override {
        return {{std::string(kMainWindowLabel), std::string(kMainWindowLabel)}};
    }
    bool has_web_view(std::string_view label) override { return label == kMainWindowLabel; }
};

// The preview runs no web view runtime and was installed by no package; it has no Windows
// folders either, so only the path group's arithmetic answers.
class PreviewAppHost final : public AppHost {
  public:
    Result<std::string> runtime_version() override {
        return Error::message("the preview server runs no web view runtime");
    }
};

class PreviewPathHost final : public PathHost {
  public:
    Result<std::string> system_folder(SystemFolder) override { return no_folders(); }
    Result<std::string> current_folder() override { return no_folders(); }

  private:
    static Error no_folders() {
        return Error::message("the preview server has no Windows folders");
    }
};

// Showing menus is the system's; an application menu would go to the preview's one window.
class PreviewMenuHost final : public MenuHost {
  public:
    std::vector<std::string> window_labels() override { return {std::string(kMainWindowLabel)}; }
};

// Callers without a token share this id; document_for returns it without adding an entry to either
// map.
constexpr DocumentId kDocumentWithoutToken = 1;

// The preview serves the local origin only, so the top-level documents of its browser are local;
// it cannot tell a framing page, which is checked where the shell knows its web view.
BridgeCaller caller_of(DocumentId document) {
    static const std::string top_level = "http://" + std::string(kContentWord) + ".localhost/";
    return {kMainWindowLabel, kMainWindowLabel, document, top_level};
}

// What the stand-in runs in each document; WORD and BRIDGE are the preview's and the bridge's
// host words.
constexpr std::string_view kHostStandIn = R"js((function () {
  'use strict';
  if (window.chrome && window.chrome.webview) return;
  var base = 'http://WORD.localhost' + (location.port ? ':' + location.port : '');
  var bridgeAddress = 'http://BRIDGE.localhost';
  var words = new Uint32Array(4);
  crypto.getRandomValues(words);
  var token = Array.prototype.map.call(words, function (word) { return word.toString(36); }).join('');
  var about = '?document=' + token + '&address=' + encodeURIComponent(location.href);
  var fetchAnything = window.fetch.bind(window);
  var run = function (script) { (0, eval)(script); };
  // The host message channel: the preview answers through the document's stream.
  window.chrome = window.chrome || {};
  window.chrome.webview = {
    postMessage: function (text) {
      fetchAnything(base + '/post' + about, { method: 'POST', mode: 'no-cors', body: String(text) });
    }
  };
  // The bridge's calls say which document makes them, as the runtime tells the shell.
  window.fetch = function (input, init) {
    var address = typeof input === 'string' ? input : input && input.url;
    if (typeof address === 'string' && address.indexOf(bridgeAddress) === 0) {
      init = Object.assign({}, init);
      var headers = new Headers(init.headers || {});
      headers.set('HEADER', token);
      init.headers = headers;
    }
    return fetchAnything(input, init);
  };
  var stream = new EventSource(base + '/events' + about);
  stream.onmessage = function (message) { run(message.data); };
  addEventListener('load', function () { navigator.sendBeacon(base + '/loaded' + about); });
  addEventListener('pagehide', function () {
    stream.close();
    navigator.sendBeacon(base + '/gone' + about);
  });
})();
)js";

// The search resumes behind the inserted value, so a value that contains the name is not replaced
// again: "A" to "AA" turns "xAy" into "xAAy" and goes on at index 3. The name must not be empty,
// or the loop would not end.
std::string replaced(std::string text, std::string_view name, std::string_view value) {
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size())) {
        text.replace(at, name.size(), value);
    }
    return text;
}

// A line for the page's console when a call subscribes to one of the shell's events the preview
// never raises (all but page-load need the Windows shell): the listener would otherwise wait in
// silence.
std::optional<std::string> unraised_event_note(const HttpRequest& request) {
    const std::size_t slash = request.address.rfind('/');
    if (slash == std::string::npos) {
        return std::nullopt;
    }
    const std::string name = percent_decode(std::string_view(request.address).substr(slash + 1));
    if (name != "event:listen" && name != "app:register_listener") {
        return std::nullopt;
    }
    rapidjson::Document payload;
    const std::string_view body(reinterpret_cast<const char*>(request.body.data()),
                                request.body.size());
    if (!parse_json(body, payload) || !payload.IsObject()) {
        return std::nullopt;
    }
    const auto event = payload.FindMember("event");
    if (event == payload.MemberEnd() || !event->value.IsString()) {
        return std::nullopt;
    }
    const ShellEvent* shell = shell_event_named(
        std::string_view(event->value.GetString(), event->value.GetStringLength()));
    if (shell == nullptr || shell->id == ShellEventId::page_load) {
        return std::nullopt;
    }
    return "console.warn(" +
           json_string("quivo preview: this page listens to \"" + std::string(shell->name) +
                       "\", which only the Windows shell raises; it never fires here") +
           ");";
}

}  // namespace

Result<std::unique_ptr<PreviewBridge>> PreviewBridge::create(std::string key,
                                                             RefusalReport report) {
    std::unique_ptr<PreviewBridge> bridge(new PreviewBridge);
    bridge->window_host_ = std::make_unique<PreviewWindowHost>();
    bridge->web_view_host_ = std::make_unique<PreviewWebViewHost>();
    bridge->app_host_ = std::make_unique<PreviewAppHost>();
    bridge->path_host_ = std::make_unique<PreviewPathHost>();
    bridge->permissions_ =
        PermissionTable::with_default_grants(QUIVO_TRY(GlobPattern::compile(kMainWindowLabel)));
    BridgeGroups made = make_bridge_groups(
        AppIdentity{std::string(kProductName), std::string(kVersionText), std::string(kIdentifier)},
        {*bridge->path_host_, *bridge->window_host_, *bridge->web_view_host_, *bridge->app_host_,
         // Images are the system's to decode; the shell-held resources themselves live in the
         // preview as in the shell.
         std::make_unique<ImageDecoder>(), std::make_unique<PreviewMenuHost>()},
        // Scripts go to the document's stream; the lock is held by whoever raised the event.
        [self = bridge.get()](DocumentId document, const std::string& script) {
            const auto found = self->documents_.find(document);
            if (found != self->documents_.end() && !found->second.gone) {
                found->second.scripts.push_back(script);
                self->changed_.notify_all();
            }
        });
    bridge->events_ = made.events;
    bridge->dispatcher_ = QUIVO_TRY(BridgeDispatcher::set_up(
        {std::move(key), std::string(kContentWord), &bridge->permissions_, report},
        std::move(made.groups)));
    return bridge;
}

std::string host_stand_in_script(std::string_view word) {
    std::string script = replaced(std::string(kHostStandIn), "WORD", word);
    script = replaced(std::move(script), "BRIDGE", kBridgeWord);
    return replaced(std::move(script), "HEADER", kPreviewDocumentHeader);
}

// The caller must hold the lock. Whichever request shows a token first registers the document, so
// page load, event stream and calls may arrive in any order. An ended document keeps its entry, so
// its token still gives the old id and does not start a new document.
DocumentId PreviewBridge::document_for(std::string_view token) {
    if (token.empty()) {
        return kDocumentWithoutToken;
    }
    const auto known = tokens_.find(token);
    if (known != tokens_.end()) {
        return known->second;
    }
    const DocumentId document = next_document_++;
    tokens_.emplace(std::string(token), document);
    // The queue exists from here on, so scripts raised before the page opens its event stream wait
    // for it.
    documents_.emplace(document, Document{});
    return document;
}

void PreviewBridge::publish_page_load(std::string_view address, std::string_view stage) {
    AnswerWriter payload;
    payload.begin_object().key("url").text(address).key("event").text(stage).end_object();
    events_->publish(std::string(kShellEventPrefix) + "page-load", payload.json());
}

void PreviewBridge::publish_start(DocumentId document, std::string_view address) {
    const auto found = documents_.find(document);
    if (found == documents_.end() || found->second.started) {
        return;
    }
    found->second.started = true;
    publish_page_load(address, "started");
}

DocumentId PreviewBridge::open_document(std::string_view token, std::string_view address) {
    const std::lock_guard held(lock_);
    const DocumentId document = document_for(token);
    publish_start(document, address);
    return document;
}

void PreviewBridge::page_loaded(std::string_view token, std::string_view address) {
    const std::lock_guard held(lock_);
    // The load's report and the document's stream come on connections of their own, so the
    // report may come first: a page that finished loading has started, and is told so first.
    publish_start(document_for(token), address);
    publish_page_load(address, "finished");
}

// Hands out one script per call, oldest first, waiting up to `wait` for one. An empty result can
// mean an unknown document, a timeout, an ended document or a stopping server; the caller cannot
// tell which.
std::optional<std::string> PreviewBridge::next_script(DocumentId document,
                                                      std::chrono::milliseconds wait) {
    std::unique_lock held(lock_);
    const auto found = documents_.find(document);
    if (found == documents_.end()) {
        return std::nullopt;
    }
    // The wait releases the lock and other threads may add documents meanwhile. The reference
    // therefore needs a map that keeps its elements in place and entries that are not erased.
    Document& state = found->second;
    changed_.wait_for(held, wait,
                      [&] { return stopping_ || state.gone || !state.scripts.empty(); });
    // Only the queue decides here, so scripts queued before stop() are still delivered, while
    // those of an ended document were cleared.
    if (state.scripts.empty()) {
        return std::nullopt;
    }
    std::string script = std::move(state.scripts.front());
    state.scripts.pop_front();
    return script;
}

// An unseen token is registered and its script kept until the stream asks for it; after the
// document has ended the script is dropped.
void PreviewBridge::run_in(std::string_view token, std::string script) {
    const std::lock_guard held(lock_);
    const auto found = documents_.find(document_for(token));
    if (found != documents_.end() && !found->second.gone) {
        found->second.scripts.push_back(std::move(script));
        changed_.notify_all();
    }
}

void PreviewBridge::document_gone(DocumentId document) {
    const std::lock_guard held(lock_);
    end_document(document);
}

void PreviewBridge::document_gone(std::string_view token) {
    const std::lock_guard held(lock_);
    // Looked up directly and not through document_for, because a notice about an unknown token
    // must not create a document just to end it.
    const auto known = tokens_.find(token);
    if (known != tokens_.end()) {
        end_document(known->second);
    }
}

// The caller must hold the lock. The end of one document may be reported by id and by token; the
// second report returns early, so the dispatcher hears of it once.
void PreviewBridge::end_document(DocumentId document) {
    const auto found = documents_.find(document);
    if (found == documents_.end() || found->second.gone) {
        return;
    }
    // Set before the dispatcher is told, so that any script raised for this document during its
    // cleanup is dropped by the callback from create.
    found->second.gone = true;
    found->second.scripts.clear();
    dispatcher_->document_gone(document);
    changed_.notify_all();
}

void PreviewBridge::stop() {
    const std::lock_guard held(lock_);
    // Changed under the lock so that a thread between testing its condition and going to sleep
    // cannot miss the wake-up.
    stopping_ = true;
    changed_.notify_all();
}

HttpAnswer PreviewBridge::answer_call(const HttpRequest& request) {
    const HeaderMatch token = find_single_header(request.headers, kPreviewDocumentHeader);
    std::unique_lock held(lock_);
    const DocumentId document = document_for(token.count == 1 ? *token.value : "");
    HttpAnswer answer = dispatcher_->answer_http(request, caller_of(document));
    if (request.method == "OPTIONS") {
        // The stand-in's header is the preview's own addition to the calls.
        for (auto& [name, value] : answer.headers) {
            if (name == "access-control-allow-headers") {
                value += ", " + std::string(kPreviewDocumentHeader);
            }
        }
    }
    if (!answer.withheld) {
        const auto found = documents_.find(document);
        if (answer.status == 200 && found != documents_.end() && !found->second.gone) {
            if (std::optional<std::string> note = unraised_event_note(request)) {
                found->second.scripts.push_back(std::move(*note));
                changed_.notify_all();
            }
        }
        return answer;
    }
    // Without the key: held until the document goes, then let go with an answer no page can
    // read (no cross-origin header). Past the bound the call gets that answer at once.
    if (held_ < kMaxHeldBridgeRequests) {
        ++held_;
        const auto found = documents_.find(document);
        changed_.wait(
            held, [&] { return stopping_ || (found != documents_.end() && found->second.gone); });
        --held_;
    }
    return HttpAnswer{204, {}, {}};
}

std::optional<std::string> PreviewBridge::answer_posted(std::string_view text,
                                                        std::string_view source,
                                                        std::string_view token) {
    const std::lock_guard held(lock_);
    auto script = dispatcher_->answer_posted(text, source, caller_of(document_for(token)));
    if (!script) {
        return std::nullopt;
    }
    return script->text();
}

}  // namespace quivo
