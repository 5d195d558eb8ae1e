/*
 * Plays the browser's side of a WebView2 control for tests: it raises events on the handlers the
 * host added, logs each step with the host's answer, and implements the COM calls the host makes
 * on the view. Scripted navigations number themselves through last_navigation_id_, while a page
 * driven by a browser passes in its own ids; both paths move the same navigating_, source_ and
 * document_. Requests from either path end in resource_request, which tests them against filters_
 * before the host sees them. In the other direction, host calls such as Navigate or ExecuteScript
 * go to the PageBehaviour given to set_page, and reach no page before that or after closed().
 */
#include "fake_web_view.h"

#include <algorithm>
#include <cwctype>

#include "fake_environment.h"

namespace quivo::test_runtime {
namespace {

// The runtime's filter patterns: "*" any run, "?" one character, "\" takes the next literally.
bool glob_matches(std::wstring_view pattern, std::wstring_view text) {
    // The whole text has to be used up: an empty pattern matches empty text alone, so "ab" does
    // not match "abc".
    if (pattern.empty()) {
        return text.empty();
    }
    // Tries each length the star could cover, from nothing to all that is left. The bound is <= so
    // that a star still gets one try, with skip 0, when the text is already empty.
    if (pattern.front() == L'*') {
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (glob_matches(pattern.substr(1), text.substr(skip))) {
                return true;
            }
        }
        return false;
    }
    // Stands after the star case because a star can match empty text, while the patterns below
    // each need a character to consume.
    if (text.empty()) {
        return false;
    }
    // Skips two pattern characters for one of text, so "\?" matches a question mark and nothing
    // else. A backslash at the very end has nothing to escape and falls through to be compared as
    // itself.
    if (pattern.front() == L'\\' && pattern.size() > 1) {
        return pattern[1] == text.front() && glob_matches(pattern.substr(2), text.substr(1));
    }
    if (pattern.front() == L'?' || pattern.front() == text.front()) {
        return glob_matches(pattern.substr(1), text.substr(1));
    }
    return false;
}
}  // namespace

// ---- Web view

FakeWebView::FakeWebView(FakeEnvironment* environment, std::wstring profile_path)
    : environment_(Ref<FakeEnvironment>::share(environment)),
      profile_(new FakeProfile(std::move(profile_path))) {
    // A plain pointer, not a Ref, so the runtime does not keep the view alive; the destructor has
    // to take it back. The newest view replaces an earlier one.
    Runtime::get().web_view = this;
}

FakeWebView::~FakeWebView() {
    // Another view may have registered itself since, and its pointer must stay.
    if (Runtime::get().web_view == this) {
        Runtime::get().web_view = nullptr;
    }
}

// COM gives each interface version an IID of its own, so the whole chain is listed although
// ICoreWebView2_22 inherits the others.
std::vector<InterfaceEntry> FakeWebView::interfaces() const {
    return {QUIVO_INTERFACE(ICoreWebView2),    QUIVO_INTERFACE(ICoreWebView2_2),
            QUIVO_INTERFACE(ICoreWebView2_3),  QUIVO_INTERFACE(ICoreWebView2_4),
            QUIVO_INTERFACE(ICoreWebView2_5),  QUIVO_INTERFACE(ICoreWebView2_6),
            QUIVO_INTERFACE(ICoreWebView2_7),  QUIVO_INTERFACE(ICoreWebView2_8),
            QUIVO_INTERFACE(ICoreWebView2_9),  QUIVO_INTERFACE(ICoreWebView2_10),
            QUIVO_INTERFACE(ICoreWebView2_11), QUIVO_INTERFACE(ICoreWebView2_12),
            QUIVO_INTERFACE(ICoreWebView2_13), QUIVO_INTERFACE(ICoreWebView2_14),
            QUIVO_INTERFACE(ICoreWebView2_15), QUIVO_INTERFACE(ICoreWebView2_16),
            QUIVO_INTERFACE(ICoreWebView2_17), QUIVO_INTERFACE(ICoreWebView2_18),
            QUIVO_INTERFACE(ICoreWebView2_19), QUIVO_INTERFACE(ICoreWebView2_20),
            QUIVO_INTERFACE(ICoreWebView2_21), QUIVO_INTERFACE(ICoreWebView2_22)};
}

void FakeWebView::navigation(const std::wstring& uri, BOOL user_initiated) {
    // A cancelled start has already raised its NavigationCompleted and leaves nothing to commit.
    if (start_navigation(uri, user_initiated)) {
        commit_navigation();
    }
}

bool FakeWebView::start_navigation(const std::wstring& uri, BOOL user_initiated) {
    auto& runtime = Runtime::get();
    // Cancelled navigations use up an id too. Commit and end read last_navigation_id_ again, so
    // they report on the newest start.
    UINT64 id = ++last_navigation_id_;
    runtime.log("event navigation-starting " + quoted(utf8(uri)));
    Ref<FakeNavigationStartingArgs> starting(
        new FakeNavigationStartingArgs(uri, user_initiated, id));
    NavigationStarting_handlers_.invoke(this, starting.get());
    runtime.log("answer navigation-starting " + quoted(utf8(uri)) +
                " cancel=" + std::to_string(starting->Cancel_));
    // The completion carries the same id with success FALSE. navigating_, pending_uri_ and source_
    // are not touched, so the view stays on the document it had.
    if (starting->Cancel_) {
        Ref<FakeNavigationCompletedArgs> completed(new FakeNavigationCompletedArgs(id, FALSE));
        NavigationCompleted_handlers_.invoke(this, completed.get());
        return false;
    }
    // Like the real runtime, from here on scripts run in the next document, and the old one
    // stays until the next one commits.
    navigating_ = true;
    pending_uri_ = uri;
    // The state is set before the document's request goes out, so whatever a handler does during
    // it already sees the navigation under way: with document 3 showing, script_document() gives 4
    // while get_Source still gives the old address.
    resource_request(uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT_DOCUMENT,
                     COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT, L"GET", {}, {});
    return true;
}

void FakeWebView::end_navigation(const std::wstring& restored) {
    auto& runtime = Runtime::get();
    // Without a navigation under way there is no id to complete, so the call is logged and raises
    // no event.
    if (!navigating_) {
        runtime.log("event ignored navigation-end");
        return;
    }
    navigating_ = false;
    // A restored page counts as a new document: from document 2 the number goes to 3. With an
    // empty address, both the number and source_ stay as they were.
    if (!restored.empty()) {
        source_ = restored;
        ++document_;
        runtime.log("event document " + std::to_string(document_) + " " + quoted(utf8(source_)) +
                    " restored");
    }
    Ref<FakeNavigationCompletedArgs> completed(
        new FakeNavigationCompletedArgs(last_navigation_id_, TRUE));
    NavigationCompleted_handlers_.invoke(this, completed.get());
    runtime.log("event navigation-ended " + quoted(utf8(source_)));
}

void FakeWebView::commit_navigation() {
    auto& runtime = Runtime::get();
    if (!navigating_) {
        runtime.log("event ignored navigation-commit");
        return;
    }
    // All the state moves to the new document before a handler runs, so a host that calls
    // get_Source inside ContentLoading gets the new address. The first commit turns document_ from
    // 0 into 1.
    navigating_ = false;
    source_ = pending_uri_;
    ++document_;
    // Counts the scripts registered at the commit, so one added after the navigation started is
    // included.
    runtime.log("event document-created scripts=" + std::to_string(document_scripts_.size()));
    runtime.log("event document " + std::to_string(document_) + " " + quoted(utf8(source_)));
    Ref<FakeContentLoadingArgs> loading(new FakeContentLoadingArgs(last_navigation_id_));
    ContentLoading_handlers_.invoke(this, loading.get());
    Ref<FakeNavigationCompletedArgs> completed(
        new FakeNavigationCompletedArgs(last_navigation_id_, TRUE));
    NavigationCompleted_handlers_.invoke(this, completed.get());
}

// Asks the filters first, then the host's handlers. The result reaches the caller in two ways: the
// returned Ref holds what was set when the handlers came back, while `answered` also hears of an
// answer given later through a deferral.
Ref<FakeResponse> FakeWebView::resource_request(
    const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source, const std::wstring& method,
    HeaderList headers, std::string body, const BodyStreamPlan& stream, const char* kind,
    std::function<void(FakeResponse*, const std::optional<std::string>&)> answered) {
    auto& runtime = Runtime::get();
    bool intercepted = false;
    // One matching filter is enough, but it has to match on all three counts. The pattern must
    // cover the whole address, the context must be equal or ALL, and sources is a bit mask that
    // needs one bit in common with the request's source.
    for (const auto& filter : filters_) {
        intercepted |= glob_matches(filter.pattern, uri) &&
                       (filter.context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL ||
                        filter.context == context) &&
                       (filter.sources & source) != 0;
    }
    std::string what = quoted(utf8(uri));
    const std::string event = std::string("event ") + kind + " ";
    // A matching filter without a handler counts as not intercepted. The callback then runs before
    // this method returns, with no response and no body.
    if (!intercepted || WebResourceRequested_handlers_.empty()) {
        runtime.log(event + what + " not-intercepted");
        if (answered) {
            answered(nullptr, std::nullopt);
        }
        return {};
    }
    runtime.log(event + what + " context=" + std::to_string(context) +
                " source=" + std::to_string(source));
    // Headers and body are moved into the request here and must not be used further down.
    Ref<FakeWebResourceRequestedArgs> args(new FakeWebResourceRequestedArgs(
        Ref(new FakeRequest(uri, method, std::move(headers), std::move(body), stream)), context,
        source));
    const std::string answer = std::string("answer ") + kind + " ";
    // Set before the handlers run, so that an answer given during them is not missed. The lambda
    // holds its own Ref to the arguments and copies of the texts, because it may run after this
    // method has returned.
    args->answer().on_answer([args, what, answer, event, answered = std::move(answered)] {
        auto* response = dynamic_cast<FakeResponse*>(args->response());
        // Read once and shared by the callback and the log line, so both speak of the same bytes.
        // Without a response there is no body at all, which differs from an empty one.
        const auto response_body = response ? response->read_body() : std::nullopt;
        if (answered) {
            answered(response, response_body);
        }
        // Like the real runtime: a request finished without a response goes on to the network.
        Runtime::get().log(answer + what + " " +
                           (response ? response->describe(response_body) : std::string("none")));
        if (response == nullptr) {
            Runtime::get().log(event + what + " sent-to-network");
        }
    });
    WebResourceRequested_handlers_.invoke(this, args.get());
    // Tells the arguments that the handlers are done. A host that took a deferral may still answer
    // after this, in which case the Ref returned below can be empty although a response follows.
    args->answer().handlers_returned();
    return Ref<FakeResponse>::share(dynamic_cast<FakeResponse*>(args->response()));
}

namespace {

// Lets header names, media types and origins be compared with lower-case text whatever their
// spelling.
std::wstring lower(std::wstring text) {
    for (wchar_t& c : text) {
        c = static_cast<wchar_t>(towlower(c));
    }
    return text;
}

// "scheme://host[:port]" of an address; "null" for one without.
std::wstring origin_of(const std::wstring& address) {
    const auto scheme_end = address.find(L"://");
    if (scheme_end == std::wstring::npos) {
        return L"null";
    }
    return lower(address.substr(0, address.find_first_of(L"/?#", scheme_end + 3)));
}

// Headers a page may send across origins without a pre-flight.
bool is_safelisted(const std::wstring& name, const std::wstring& value) {
    // Expects the name in lower case already; the value matters for content-type alone.
    if (name == L"accept" || name == L"accept-language" || name == L"content-language") {
        return true;
    }
    // Parameters are cut off first: "text/plain; charset=utf-8" counts as "text/plain", while
    // "application/json" is not on the list and so calls for a pre-flight.
    const std::wstring type = lower(value.substr(0, value.find(L';')));
    return name == L"content-type" && (type == L"text/plain" || type == L"multipart/form-data" ||
                                       type == L"application/x-www-form-urlencoded");
}

}  // namespace

void FakeWebView::page_request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                               COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source,
                               const std::wstring& method, HeaderList headers, std::string body,
                               const BodyStreamPlan& stream, const std::wstring& from) {
    // Uses the committed address, not pending_uri_: while a navigation is under way, the old
    // document is still the one making requests.
    const std::wstring origin = origin_of(from.empty() ? source_ : from);
    // Removes the header under any spelling, so the one added below is the only Origin the host
    // can see.
    std::erase_if(headers, [](const auto& header) { return lower(header.first) == L"origin"; });
    const bool cross_origin = origin != origin_of(uri);
    const bool script_request = context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_FETCH ||
                                context == COREWEBVIEW2_WEB_RESOURCE_CONTEXT_XML_HTTP_REQUEST;
    const bool simple_method = method == L"GET" || method == L"HEAD";
    // A same-origin POST carries Origin, a same-origin GET does not, and neither does a
    // cross-origin GET for an image, which is not a script request.
    if (!simple_method || (cross_origin && script_request)) {
        headers.emplace_back(L"Origin", origin);
    }
    // Collects the header names the other origin has to permit. Origin is left out because the
    // browser, not the page, wrote it.
    std::vector<std::wstring> custom;
    for (const auto& [name, value] : headers) {
        const std::wstring name_lower = lower(name);
        if (name_lower != L"origin" && !is_safelisted(name_lower, value)) {
            custom.push_back(name_lower);
        }
    }
    // Sorting makes the requested list independent of the order the page used: X-B and X-A are
    // asked for as "x-a,x-b".
    std::sort(custom.begin(), custom.end());
    // A cross-origin fetch that POSTs JSON is asked for first because of its content-type; the
    // same POST as text/plain goes straight out. A PUT is asked for even without headers of its
    // own.
    const bool preflight = cross_origin && script_request &&
                           (!custom.empty() || (!simple_method && method != L"POST"));
    if (preflight) {
        std::wstring requested;
        for (const std::wstring& name : custom) {
            requested += (requested.empty() ? L"" : L",") + name;
        }
        HeaderList asked{{L"Origin", origin}, {L"Access-Control-Request-Method", method}};
        // Left out when the method alone caused the pre-flight, as with a PUT without custom
        // headers.
        if (!requested.empty()) {
            asked.emplace_back(L"Access-Control-Request-Headers", requested);
        }
        // Sent with the page's own context and source, so the filters that would catch the real
        // request also judge this one. The answer counts as it stands when the handlers return; no
        // response, also because no filter matched, fails the check.
        Ref<FakeResponse> allowed =
            resource_request(uri, context, source, L"OPTIONS", asked, {}, {}, "preflight");
        bool passes = allowed && allowed->status() >= 200 && allowed->status() < 300 &&
                      (allowed->header(L"access-control-allow-origin") == L"*" ||
                       lower(allowed->header(L"access-control-allow-origin")) == origin);
        // Commas at both ends let each name be found as a whole entry. "X-A, X-Token" becomes
        // ",x-a,x-token," once the spaces are removed below, so ",x-a," is found while ",x-to," is
        // not.
        const std::wstring allowed_headers =
            allowed ? L"," + lower(allowed->header(L"access-control-allow-headers")) + L","
                    : std::wstring();
        for (const std::wstring& name : custom) {
            std::wstring listed = allowed_headers;
            listed.erase(std::remove(listed.begin(), listed.end(), L' '), listed.end());
            passes = passes && listed.find(L"," + name + L",") != std::wstring::npos;
        }
        // The host has seen nothing but the OPTIONS request when this happens; the page's real
        // request is never raised.
        if (!passes) {
            Runtime::get().log("event resource " + quoted(utf8(uri)) + " blocked-by-preflight");
            return;
        }
        // Reached only after a pre-flight that passed, so a simple POST keeps its body. The
        // headers still go out, but both the body and the stream plan are replaced by empty ones.
        if (lose_bodies_ && method == L"POST") {
            // The runtime's known fault: after the pre-flight the POST can come without a body.
            Runtime::get().log("event resource " + quoted(utf8(uri)) + " body-lost");
            body.clear();
            resource_request(uri, context, source, method, std::move(headers), {}, {});
            return;
        }
    }
    resource_request(uri, context, source, method, std::move(headers), std::move(body), stream);
}

void FakeWebView::new_window_request(const std::wstring& uri) {
    std::string what = quoted(utf8(uri));
    Runtime::get().log("event new-window " + what);
    Ref<FakeNewWindowRequestedArgs> args(new FakeNewWindowRequestedArgs(uri));
    // The log line is written from the answer and not after the handlers, because the host may
    // decide later through a deferral. The captured Ref keeps the arguments alive until then.
    args->answer().on_answer(
        [args, what] { Runtime::get().log("answer new-window " + what + " " + args->describe()); });
    NewWindowRequested_handlers_.invoke(this, args.get());
    args->answer().handlers_returned();
}

// The source is whatever the caller gives and is not checked against source_, so a test can post
// in the name of another address.
void FakeWebView::web_message(const std::wstring& source, const std::wstring& json) {
    Runtime::get().log("event web-message " + quoted(utf8(source)) + " " + quoted(utf8(json)));
    Ref<FakeWebMessageArgs> args(new FakeWebMessageArgs(source, json));
    WebMessageReceived_handlers_.invoke(this, args.get());
}

void FakeWebView::frame_web_message(const std::wstring& source, const std::wstring& json) {
    // Like the real runtime: a frame posts through its own frame object, whose events the shell
    // does not listen to; the web view's WebMessageReceived is not raised.
    Runtime::get().log("event frame-web-message " + quoted(utf8(source)) + " " +
                       quoted(utf8(json)) + " not-delivered");
}

void FakeWebView::process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind) {
    Runtime::get().log("event process-failed " + log_value(kind));
    // The environment hears of the exit once, and before the host's handlers do; a second failure
    // of this kind raises ProcessFailed alone. From here on Navigate and Reload fail with
    // ERROR_INVALID_STATE, as nothing sets the flag back.
    if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED && !browser_gone_) {
        browser_gone_ = true;
        environment_->browser_exited();
    }
    Ref<FakeProcessFailedArgs> args(new FakeProcessFailedArgs(kind));
    ProcessFailed_handlers_.invoke(this, args.get());
}

void FakeWebView::close_request() {
    Runtime::get().log("event window-close-requested");
    // The handlers get null arguments.
    WindowCloseRequested_handlers_.invoke(this, nullptr);
}

// Takes ownership of the page and destroys the one before it. The two callbacks look up page() at
// each change instead of keeping a pointer, so they reach the current page and do nothing once the
// view is closed.
void FakeWebView::set_page(std::unique_ptr<PageBehaviour> page) {
    page_ = std::move(page);
    settings_->on_change = [this] {
        if (auto* current = this->page()) {
            current->settings_changed();
        }
    };
    profile_->on_color_scheme = [this](COREWEBVIEW2_PREFERRED_COLOR_SCHEME scheme) {
        if (auto* current = this->page()) {
            current->color_scheme_changed(scheme);
        }
    };
}

void FakeWebView::closed() {
    // A second call does not close the page again. The flag is set afterwards, so page() still
    // works while the page closes; the page object itself lives on until the view goes or another
    // page is set.
    if (!closed_ && page_) {
        page_->close();
    }
    closed_ = true;
}

bool FakeWebView::plays_verb(const std::string& verb) const {
    return environment_->behaviour().plays_verb(verb);
}

// Keeps the order and any duplicates but drops context and source kinds. A page that pauses by
// pattern can therefore pause more than the host asked for, and resource_request sorts those out
// as not intercepted.
std::vector<std::wstring> FakeWebView::filter_patterns() const {
    std::vector<std::wstring> patterns;
    for (const auto& filter : filters_) {
        patterns.push_back(filter.pattern);
    }
    return patterns;
}

// Counterpart of start_navigation for a page run by a browser: the id comes from the caller,
// last_navigation_id_ is left alone, and the document's request is not raised here but arrives
// through paused_request.
bool FakeWebView::navigation_starting(const std::wstring& uri, UINT64 id, BOOL user_initiated,
                                      BOOL redirected) {
    auto& runtime = Runtime::get();
    runtime.log("event navigation-starting " + quoted(utf8(uri)));
    Ref<FakeNavigationStartingArgs> starting(
        new FakeNavigationStartingArgs(uri, user_initiated, id, redirected));
    NavigationStarting_handlers_.invoke(this, starting.get());
    runtime.log("answer navigation-starting " + quoted(utf8(uri)) +
                " cancel=" + std::to_string(starting->Cancel_));
    // Unlike start_navigation, no NavigationCompleted is raised here; on this path that event
    // comes from navigation_completed.
    if (starting->Cancel_) {
        return false;
    }
    navigating_ = true;
    pending_uri_ = uri;
    return true;
}

void FakeWebView::content_loading(UINT64 id, const std::wstring& uri) {
    // The address is the one the browser reports, not pending_uri_. As in commit_navigation, the
    // state changes before the handlers run, but the completion follows in a call of its own.
    navigating_ = false;
    source_ = uri;
    ++document_;
    Runtime::get().log("event document " + std::to_string(document_) + " " + quoted(utf8(source_)));
    Ref<FakeContentLoadingArgs> loading(new FakeContentLoadingArgs(id));
    ContentLoading_handlers_.invoke(this, loading.get());
    // The shell does not listen to SourceChanged, whose arguments are not declared here.
    SourceChanged_handlers_.invoke(this, nullptr);
}

void FakeWebView::navigation_completed(UINT64 id, BOOL success,
                                       COREWEBVIEW2_WEB_ERROR_STATUS status) {
    // Cleared here as well because a navigation that failed or was cancelled may never reach
    // content_loading; script_document() would otherwise stay one document ahead.
    navigating_ = false;
    Runtime::get().log("event navigation-completed " + std::to_string(id) +
                       " success=" + std::to_string(success) + " status=" + log_value(status));
    Ref<FakeNavigationCompletedArgs> completed(
        new FakeNavigationCompletedArgs(id, success, status));
    NavigationCompleted_handlers_.invoke(this, completed.get());
}

void FakeWebView::source_changed(const std::wstring& uri, bool same_document) {
    // The address changes while document_ keeps its number, so scripts still count as running in
    // the same document.
    source_ = uri;
    Runtime::get().log("event source-changed " + quoted(utf8(uri)));
    (void)same_document;
    SourceChanged_handlers_.invoke(this, nullptr);
}

void FakeWebView::title_changed(const std::wstring& title) {
    // Stored before the event, which carries no title: a handler has to fetch it through
    // get_DocumentTitle.
    title_ = title;
    DocumentTitleChanged_handlers_.invoke(this, nullptr);
}

void FakeWebView::paused_request(
    const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source, const std::wstring& method,
    HeaderList headers, std::string body,
    std::function<void(FakeResponse*, const std::optional<std::string>&)> answered) {
    // The method alone decides the name in the log: OPTIONS appears as "preflight", the rest as
    // "resource". The stream plan is empty, so the body is passed whole.
    resource_request(uri, context, source, method, std::move(headers), std::move(body), {},
                     method == L"OPTIONS" ? "preflight" : "resource", std::move(answered));
}

// Does as the overload above and then passes on whether the host handled the request. The callback
// is called without a test for empty, so the caller must supply one.
void FakeWebView::new_window_request(const std::wstring& uri, std::function<void(bool)> answered) {
    std::string what = quoted(utf8(uri));
    Runtime::get().log("event new-window " + what);
    Ref<FakeNewWindowRequestedArgs> args(new FakeNewWindowRequestedArgs(uri));
    args->answer().on_answer([args, what, answered = std::move(answered)] {
        Runtime::get().log("answer new-window " + what + " " + args->describe());
        answered(args->handled());
    });
    NewWindowRequested_handlers_.invoke(this, args.get());
    args->answer().handlers_returned();
}

HRESULT STDMETHODCALLTYPE FakeWebView::get_Settings(ICoreWebView2Settings** settings) {
    QUIVO_RECORD(ICoreWebView2, get_Settings);
    return settings_.give(settings);
}

// Gives the committed address, so between a navigation's start and its commit the host still reads
// the old one.
HRESULT STDMETHODCALLTYPE FakeWebView::get_Source(LPWSTR* uri) {
    QUIVO_RECORD(ICoreWebView2, get_Source);
    return give_string(source_, uri);
}

HRESULT STDMETHODCALLTYPE FakeWebView::Navigate(LPCWSTR uri) {
    QUIVO_RECORD(ICoreWebView2, Navigate, uri);
    // Tested before the argument, so once the browser is gone even a null address gives
    // ERROR_INVALID_STATE.
    if (browser_gone_) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    if (uri == nullptr || *uri == L'\0') {
        return E_INVALIDARG;
    }
    // Raises no event itself: S_OK means the call was accepted, and what follows is up to the
    // page. Without a page nothing happens.
    if (auto* page = this->page()) {
        page->navigate(uri);
    }
    return S_OK;
}

// The call is recorded but shows no document and raises no navigation events.
HRESULT STDMETHODCALLTYPE FakeWebView::NavigateToString(LPCWSTR htmlContent) {
    QUIVO_RECORD(ICoreWebView2, NavigateToString, htmlContent);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::AddScriptToExecuteOnDocumentCreated(
    LPCWSTR javaScript, ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) {
    QUIVO_RECORD(ICoreWebView2, AddScriptToExecuteOnDocumentCreated, javaScript, handler);
    if (javaScript == nullptr) {
        return E_INVALIDARG;
    }
    std::wstring id = L"script-" + std::to_wstring(document_scripts_.size() + 1);
    document_scripts_.emplace_back(id, javaScript);
    if (auto* page = this->page()) {
        page->add_document_script(id, javaScript);
    }
    // A failure planned for the completion changes only what the handler is told: the call still
    // returns S_OK and the script stays registered. The handler gets the id on success and null on
    // failure. The posted lambda owns a Ref to the handler and a copy of the id, so both outlast
    // this call.
    if (handler) {
        HRESULT result =
            Runtime::get()
                .failure("ICoreWebView2.AddScriptToExecuteOnDocumentCreated:completion")
                .value_or(S_OK);
        Runtime::get().post(
            [handler = Ref<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler>::share(
                 handler),
             result, id] { handler->Invoke(result, SUCCEEDED(result) ? id.c_str() : nullptr); });
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) {
    QUIVO_RECORD(ICoreWebView2, RemoveScriptToExecuteOnDocumentCreated, id);
    // A null or unknown id removes nothing, and the call still succeeds.
    std::erase_if(document_scripts_, [&](const auto& script) { return id && script.first == id; });
    if (auto* page = this->page(); page && id) {
        page->remove_document_script(id);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::ExecuteScript(
    LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) {
    QUIVO_RECORD(ICoreWebView2, ExecuteScript, javaScript, handler);
    if (javaScript == nullptr) {
        return E_INVALIDARG;
    }
    if (Runtime::get().session_ending) {
        // No process runs it, and its completion never comes (session_end.cpp).
        Runtime::get().log("event script-dropped");
        return S_OK;
    }
    // The page decides when the completion runs, so the lambda keeps its own Ref to the handler.
    // The host may pass no handler, hence the test inside. With no page the call returns S_OK and
    // no completion follows.
    if (auto* page = this->page()) {
        page->execute_script(
            javaScript, [handler = Ref<ICoreWebView2ExecuteScriptCompletedHandler>::share(handler)](
                            HRESULT result, const std::wstring& json) {
                if (handler) {
                    handler->Invoke(result, json.c_str());
                }
            });
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::Reload() {
    QUIVO_RECORD(ICoreWebView2, Reload);
    if (browser_gone_) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    // Comes after the test for a lost browser, whose error therefore wins when both apply; in
    // either case the page is not asked to reload.
    if (HRESULT ending = session_end_failure(); FAILED(ending)) {
        return ending;
    }
    if (auto* page = this->page()) {
        page->reload();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::PostWebMessageAsJson(LPCWSTR webMessageAsJson) {
    QUIVO_RECORD(ICoreWebView2, PostWebMessageAsJson, webMessageAsJson);
    // The flag tells the page how to read the text: true here for JSON, false in
    // PostWebMessageAsString for a plain string. A null message is dropped with S_OK.
    if (auto* page = this->page(); page && webMessageAsJson) {
        page->post_message(webMessageAsJson, true);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::PostWebMessageAsString(LPCWSTR webMessageAsString) {
    QUIVO_RECORD(ICoreWebView2, PostWebMessageAsString, webMessageAsString);
    if (auto* page = this->page(); page && webMessageAsString) {
        page->post_message(webMessageAsString, false);
    }
    return S_OK;
}

// The answer is FALSE whatever history the page has, and GoBack does not consult it: that call
// still asks the page to go one step back.
HRESULT STDMETHODCALLTYPE FakeWebView::get_CanGoBack(BOOL* canGoBack) {
    QUIVO_RECORD(ICoreWebView2, get_CanGoBack);
    if (canGoBack == nullptr) {
        return E_POINTER;
    }
    *canGoBack = FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::get_CanGoForward(BOOL* canGoForward) {
    QUIVO_RECORD(ICoreWebView2, get_CanGoForward);
    if (canGoForward == nullptr) {
        return E_POINTER;
    }
    *canGoForward = FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::GoBack() {
    QUIVO_RECORD(ICoreWebView2, GoBack);
    if (auto* page = this->page()) {
        // The step is relative to the current entry: -1 goes back, and GoForward passes 1.
        page->history(-1);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::GoForward() {
    QUIVO_RECORD(ICoreWebView2, GoForward);
    if (auto* page = this->page()) {
        page->history(1);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::Stop() {
    QUIVO_RECORD(ICoreWebView2, Stop);
    if (auto* page = this->page()) {
        page->stop();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::get_DocumentTitle(LPWSTR* title) {
    QUIVO_RECORD(ICoreWebView2, get_DocumentTitle);
    return give_string(title_, title);
}

HRESULT STDMETHODCALLTYPE FakeWebView::OpenDevToolsWindow() {
    QUIVO_RECORD(ICoreWebView2, OpenDevToolsWindow);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::AddWebResourceRequestedFilter(
    const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) {
    QUIVO_RECORD(ICoreWebView2, AddWebResourceRequestedFilter, uri, resourceContext);
    if (uri) {
        // The older filter only sees requests of documents.
        filters_.push_back(
            {uri, resourceContext, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT});
        // The page gets the complete list after each change, not the difference, so it can replace
        // what it held.
        if (auto* page = this->page()) {
            page->filters_changed(filter_patterns());
        }
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::RemoveWebResourceRequestedFilter(
    const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) {
    QUIVO_RECORD(ICoreWebView2, RemoveWebResourceRequestedFilter, uri, resourceContext);
    if (uri == nullptr) {
        return E_INVALIDARG;
    }
    // Looks for the document source kind that the older add method stores, so a filter added with
    // other source kinds cannot be removed through this call.
    return remove_filter(
        {uri, resourceContext, COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_DOCUMENT});
}

// Takes away one filter per call, so a filter added twice needs two removals. Patterns are
// compared as text and not matched: "*" removes the filter "*" and no other. The loop returns
// right after erase, which invalidates its iterator, and a filter that is not found gives
// E_INVALIDARG.
HRESULT FakeWebView::remove_filter(const Filter& filter) {
    for (auto it = filters_.begin(); it != filters_.end(); ++it) {
        if (it->pattern == filter.pattern && it->context == filter.context &&
            it->sources == filter.sources) {
            filters_.erase(it);
            if (auto* page = this->page()) {
                page->filters_changed(filter_patterns());
            }
            return S_OK;
        }
    }
    return E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE FakeWebView::get_Environment(ICoreWebView2Environment** environment) {
    QUIVO_RECORD(ICoreWebView2_2, get_Environment);
    return environment_.give(environment);
}

HRESULT STDMETHODCALLTYPE FakeWebView::get_Profile(ICoreWebView2Profile** value) {
    QUIVO_RECORD(ICoreWebView2_13, get_Profile);
    return profile_.give(value);
}

HRESULT STDMETHODCALLTYPE FakeWebView::AddWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) {
    QUIVO_RECORD(ICoreWebView2_22, AddWebResourceRequestedFilterWithRequestSourceKinds, uri,
                 resourceContext, requestSourceKinds);
    if (uri) {
        // Keeps the source kinds the host chose, so requests from workers can match too, which the
        // older method's filters rule out.
        filters_.push_back({uri, resourceContext, requestSourceKinds});
        if (auto* page = this->page()) {
            page->filters_changed(filter_patterns());
        }
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeWebView::RemoveWebResourceRequestedFilterWithRequestSourceKinds(
    LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) {
    QUIVO_RECORD(ICoreWebView2_22, RemoveWebResourceRequestedFilterWithRequestSourceKinds, uri,
                 resourceContext, requestSourceKinds);
    if (uri == nullptr) {
        return E_INVALIDARG;
    }
    // The source kinds must equal those given when adding. Naming some of them does not narrow the
    // filter but finds nothing and returns E_INVALIDARG.
    return remove_filter({uri, resourceContext, requestSourceKinds});
}

}  // namespace quivo::test_runtime
