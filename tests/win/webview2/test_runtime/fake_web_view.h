// The stand-in runtime's web view: the COM object, its events, and the page events a page
// behaviour raises on it.
#pragma once

#include <memory>

#include "fake_event_args.h"
#include "fake_settings.h"
#include "page_behaviour.h"

namespace quivo::test_runtime {

// FakeWebView refers to the environment, and FakeEnvironment is defined only at the end of this
// header, so the name has to be known here.
class FakeEnvironment;

class FakeWebView final : public ComObject<ICoreWebView2_22> {
  public:
    FakeWebView(FakeEnvironment* environment, std::wstring profile_path);
    // Defined out of line because releasing environment_ needs the full FakeEnvironment type,
    // which is still incomplete at this point of the header.
    ~FakeWebView() override;

    // Scripted page events. A navigation starts (NavigationStarting, then the document's request)
    // and commits (the next document: ContentLoading, then NavigationCompleted); `navigation`
    // plays both at once.
    void navigation(const std::wstring& uri, BOOL user_initiated);
    // False when the host cancelled it.
    bool start_navigation(const std::wstring& uri, BOOL user_initiated);
    void commit_navigation();
    // The navigation under way ends without a new document (NavigationCompleted alone): a
    // download, or with `restored` a page restored from the history, which the runtime reports
    // without ContentLoading; the view's address becomes `restored`.
    void end_navigation(const std::wstring& restored);
    // A frame of the page posts a web message.
    void frame_web_message(const std::wstring& source, const std::wstring& json);
    // A request as the runtime raises it; the response the host set by the time its handlers
    // returned, if any. `kind` names it in the log ("resource", or "preflight").
    Ref<FakeResponse> resource_request(
        const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source, const std::wstring& method,
        HeaderList headers, std::string body, const BodyStreamPlan& stream = {},
        const char* kind = "resource",
        std::function<void(FakeResponse*, const std::optional<std::string>&)> answered = {});
    // A request a document at `from` (empty: the current document) makes, as a browser makes
    // it: the Origin header is the browser's own (a page cannot write it); a cross-origin
    // request with headers of its own, or a method other than GET, HEAD and POST, is preceded by
    // its pre-flight (OPTIONS) and not made unless the answer allows it; with lost bodies on, a
    // cross-origin POST that followed a pre-flight arrives without its body.
    void page_request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source,
                      const std::wstring& method, HeaderList headers, std::string body,
                      const BodyStreamPlan& stream, const std::wstring& from);
    void lose_bodies(bool lose) { lose_bodies_ = lose; }
    void new_window_request(const std::wstring& uri);
    void web_message(const std::wstring& source, const std::wstring& json);
    void close_request();
    // Files (or, with `text`, the one text of `items`) dragged onto the view at (x, y) of its
    // window, then dropped or, with `leave`, taken away again; played on whatever drop target
    // is registered on the view's window. After the first drag, like the real runtime can, it
    // registers a new target of its own on the same window.
    void drag(POINT point, const std::vector<std::wstring>& items, bool text, bool leave);
    // Like the real runtime, the view's window has a drop target of its own, which takes in-page
    // drags and logs each step as "event runtime-drag ...".
    static void register_own_drop_target(HWND view_window);
    // The runtime registers its view's target again, at a moment of its own.
    void renew_drop_target();
    // A window inside the view's, with the runtime's target on it, made after the controller.
    void add_drop_target_window();
    // Files dropped at (x, y) of the top-level window where no drop target stands.
    void drop_files_message(POINT point, const std::vector<std::wstring>& paths);
    // A process of the runtime failed; the browser process (kind 0) takes the web view with it.
    void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    // The host has let go of the controller.
    void closed();
    void set_view_window(HWND window) { view_window_ = window; }
    void set_page(std::unique_ptr<PageBehaviour> page);
    // The page; null once the controller is closed.
    PageBehaviour* page() const { return closed_ ? nullptr : page_.get(); }
    FakeEnvironment& environment() const { return *environment_.get(); }
    FakeSettings& settings() const { return *settings_.get(); }
    bool plays_verb(const std::string& verb) const;
    // The document ExecuteScript runs in: the next one once a navigation has started.
    UINT64 script_document() const { return navigating_ ? document_ + 1 : document_; }

    // Page events of a page run by a browser, in the order it reports them. A top-level
    // navigation's request is paused: false when the host cancelled it, which completes it.
    bool navigation_starting(const std::wstring& uri, UINT64 id, BOOL user_initiated,
                             BOOL redirected);
    // The navigation's document committed.
    void content_loading(UINT64 id, const std::wstring& uri);
    void navigation_completed(UINT64 id, BOOL success, COREWEBVIEW2_WEB_ERROR_STATUS status);
    void source_changed(const std::wstring& uri, bool same_document);
    void title_changed(const std::wstring& title);
    // A request through the filters, answered with the host's response (null: none, or not
    // intercepted) and its body, once the host has answered, deferred or not.
    void paused_request(
        const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source, const std::wstring& method,
        HeaderList headers, std::string body,
        std::function<void(FakeResponse*, const std::optional<std::string>&)> answered);
    // A page asks for a window; `answered` gets whether the host handled it.
    void new_window_request(const std::wstring& uri, std::function<void(bool)> answered);
    bool lose_bodies() const { return lose_bodies_; }

    // ICoreWebView2
    HRESULT STDMETHODCALLTYPE get_Settings(ICoreWebView2Settings** settings) override;
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE Navigate(LPCWSTR uri) override;
    HRESULT STDMETHODCALLTYPE NavigateToString(LPCWSTR htmlContent) override;
// Expands to a handler list and the add/remove pair over it. With NAME as SourceChanged it
// declares SourceChanged_handlers_, add_SourceChanged and remove_SourceChanged; removing a token
// that is not in the list logs "event unknown-token SourceChanged" and still returns S_OK, so the
// log is the only trace of a wrong or repeated removal. Comments inside must use the block form:
// the backslashes join the lines, and a line comment would swallow the rest of the macro.
#define QUIVO_EVENT(INTERFACE, NAME, HANDLER)                                             \
    HandlerList<HANDLER> NAME##_handlers_;                                                \
    HRESULT STDMETHODCALLTYPE add_##NAME(HANDLER* handler, EventRegistrationToken* token) \
        override {                                                                        \
        QUIVO_RECORD(INTERFACE, add_##NAME, handler);                                     \
        return NAME##_handlers_.add(handler, token);                                      \
    }                                                                                     \
    HRESULT STDMETHODCALLTYPE remove_##NAME(EventRegistrationToken token) override {      \
        QUIVO_RECORD(INTERFACE, remove_##NAME, token);                                    \
        if (!NAME##_handlers_.remove(token)) {                                            \
            ::quivo::test_runtime::Runtime::get().log("event unknown-token " #NAME);      \
        }                                                                                 \
        return S_OK; /* unknown tokens are ignored, as the runtime does */                \
    }
    // The handler type must match the interface's declaration exactly, since the generated methods
    // are marked override. Where it is IUnknown, the host can add and remove handlers, but
    // IUnknown has no Invoke, so raising such an event would first need a typed handler interface.
    QUIVO_EVENT(ICoreWebView2, NavigationStarting, ICoreWebView2NavigationStartingEventHandler)
    QUIVO_EVENT(ICoreWebView2, ContentLoading, ICoreWebView2ContentLoadingEventHandler)
    QUIVO_EVENT(ICoreWebView2, SourceChanged, ICoreWebView2SourceChangedEventHandler)
    QUIVO_EVENT(ICoreWebView2, HistoryChanged, ICoreWebView2HistoryChangedEventHandler)
    QUIVO_EVENT(ICoreWebView2, NavigationCompleted, ICoreWebView2NavigationCompletedEventHandler)
    QUIVO_EVENT(ICoreWebView2, FrameNavigationStarting, IUnknown)
    QUIVO_EVENT(ICoreWebView2, FrameNavigationCompleted, IUnknown)
    QUIVO_EVENT(ICoreWebView2, ScriptDialogOpening, IUnknown)
    QUIVO_EVENT(ICoreWebView2, PermissionRequested, ICoreWebView2PermissionRequestedEventHandler)
    QUIVO_EVENT(ICoreWebView2, ProcessFailed, ICoreWebView2ProcessFailedEventHandler)
    HRESULT STDMETHODCALLTYPE AddScriptToExecuteOnDocumentCreated(
        LPCWSTR javaScript,
        ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler* handler) override;
    // The id is the one given out when the script was added, stored as the first half of a
    // document_scripts_ pair. Two additions of the same text are separate entries, so the text
    // could not serve as the key.
    HRESULT STDMETHODCALLTYPE RemoveScriptToExecuteOnDocumentCreated(LPCWSTR id) override;
    HRESULT STDMETHODCALLTYPE
    ExecuteScript(LPCWSTR javaScript, ICoreWebView2ExecuteScriptCompletedHandler* handler) override;
    // The last argument is the whole parameter list in its own parentheses, which keeps its commas
    // from splitting it into several macro arguments. The list has to agree with the interface's
    // declaration, or the pure virtual method stays unimplemented.
    QUIVO_NOT_USED(ICoreWebView2, CapturePreview, ())
    HRESULT STDMETHODCALLTYPE Reload() override;
    // The argument is JSON text, unlike that of PostWebMessageAsString. To deliver the string hi,
    // this method needs "hi" with its quotation marks, while the string form takes the bare two
    // letters.
    HRESULT STDMETHODCALLTYPE PostWebMessageAsJson(LPCWSTR webMessageAsJson) override;
    HRESULT STDMETHODCALLTYPE PostWebMessageAsString(LPCWSTR webMessageAsString) override;
    QUIVO_EVENT(ICoreWebView2, WebMessageReceived, ICoreWebView2WebMessageReceivedEventHandler)
    QUIVO_NOT_USED(ICoreWebView2, CallDevToolsProtocolMethod, ())
    QUIVO_NOT_USED(ICoreWebView2, get_BrowserProcessId, ())
    HRESULT STDMETHODCALLTYPE get_CanGoBack(BOOL* canGoBack) override;
    HRESULT STDMETHODCALLTYPE get_CanGoForward(BOOL* canGoForward) override;
    // The class keeps no list of visited pages: source_ and pending_uri_ are the only page
    // addresses it holds. A test that needs real back and forward entries needs new state first.
    HRESULT STDMETHODCALLTYPE GoBack() override;
    HRESULT STDMETHODCALLTYPE GoForward() override;
    QUIVO_NOT_USED(ICoreWebView2, GetDevToolsProtocolEventReceiver, ())
    HRESULT STDMETHODCALLTYPE Stop() override;
    QUIVO_EVENT(ICoreWebView2, NewWindowRequested, ICoreWebView2NewWindowRequestedEventHandler)
    QUIVO_EVENT(ICoreWebView2, DocumentTitleChanged, ICoreWebView2DocumentTitleChangedEventHandler)
    HRESULT STDMETHODCALLTYPE get_DocumentTitle(LPWSTR* title) override;
    QUIVO_NOT_USED(ICoreWebView2, AddHostObjectToScript, ())
    QUIVO_NOT_USED(ICoreWebView2, RemoveHostObjectFromScript, ())
    HRESULT STDMETHODCALLTYPE OpenDevToolsWindow() override;
    QUIVO_EVENT(ICoreWebView2, ContainsFullScreenElementChanged,
                ICoreWebView2ContainsFullScreenElementChangedEventHandler)
    QUIVO_NOT_USED(ICoreWebView2, get_ContainsFullScreenElement, ())
    QUIVO_EVENT(ICoreWebView2, WebResourceRequested, ICoreWebView2WebResourceRequestedEventHandler)
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override;
    // This older form has no request source argument, while a Filter records one in sources.
    // Adding and removing through the older pair must therefore settle on the same value, or the
    // removal would not find its filter.
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilter(
        const LPCWSTR uri, const COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext) override;
    QUIVO_EVENT(ICoreWebView2, WindowCloseRequested, ICoreWebView2WindowCloseRequestedEventHandler)
    // ICoreWebView2_2
    QUIVO_EVENT(ICoreWebView2_2, WebResourceResponseReceived,
                ICoreWebView2WebResourceResponseReceivedEventHandler)
    QUIVO_NOT_USED(ICoreWebView2_2, NavigateWithWebResourceRequest,
                   (ICoreWebView2WebResourceRequest*))
    QUIVO_EVENT(ICoreWebView2_2, DOMContentLoaded, ICoreWebView2DOMContentLoadedEventHandler)
    QUIVO_NOT_USED(ICoreWebView2_2, get_CookieManager, (ICoreWebView2CookieManager**))
    HRESULT STDMETHODCALLTYPE get_Environment(ICoreWebView2Environment** environment) override;
#undef QUIVO_EVENT
    // ICoreWebView2_3 to ICoreWebView2_12: members the shell does not use.
    QUIVO_NOT_USED(ICoreWebView2_3, reserved_slot_68, ())
    QUIVO_NOT_USED(ICoreWebView2_3, reserved_slot_69, ())
    QUIVO_NOT_USED(ICoreWebView2_3, reserved_slot_70, ())
    QUIVO_NOT_USED(ICoreWebView2_3, reserved_slot_71, ())
    QUIVO_NOT_USED(ICoreWebView2_3, reserved_slot_72, ())
    QUIVO_NOT_USED(ICoreWebView2_4, reserved_slot_73, ())
    QUIVO_NOT_USED(ICoreWebView2_4, reserved_slot_74, ())
    QUIVO_NOT_USED(ICoreWebView2_4, reserved_slot_75, ())
    QUIVO_NOT_USED(ICoreWebView2_4, reserved_slot_76, ())
    QUIVO_NOT_USED(ICoreWebView2_5, reserved_slot_77, ())
    QUIVO_NOT_USED(ICoreWebView2_5, reserved_slot_78, ())
    QUIVO_NOT_USED(ICoreWebView2_6, reserved_slot_79, ())
    QUIVO_NOT_USED(ICoreWebView2_7, reserved_slot_80, ())
    QUIVO_NOT_USED(ICoreWebView2_8, reserved_slot_81, ())
    QUIVO_NOT_USED(ICoreWebView2_8, reserved_slot_82, ())
    QUIVO_NOT_USED(ICoreWebView2_8, reserved_slot_83, ())
    QUIVO_NOT_USED(ICoreWebView2_8, reserved_slot_84, ())
    QUIVO_NOT_USED(ICoreWebView2_8, reserved_slot_85, ())
    QUIVO_NOT_USED(ICoreWebView2_8, reserved_slot_86, ())
    QUIVO_NOT_USED(ICoreWebView2_8, reserved_slot_87, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_88, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_89, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_90, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_91, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_92, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_93, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_94, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_95, ())
    QUIVO_NOT_USED(ICoreWebView2_9, reserved_slot_96, ())
    QUIVO_NOT_USED(ICoreWebView2_10, reserved_slot_97, ())
    QUIVO_NOT_USED(ICoreWebView2_10, reserved_slot_98, ())
    QUIVO_NOT_USED(ICoreWebView2_11, reserved_slot_99, ())
    QUIVO_NOT_USED(ICoreWebView2_11, reserved_slot_100, ())
    QUIVO_NOT_USED(ICoreWebView2_11, reserved_slot_101, ())
    QUIVO_NOT_USED(ICoreWebView2_12, reserved_slot_102, ())
    QUIVO_NOT_USED(ICoreWebView2_12, reserved_slot_103, ())
    QUIVO_NOT_USED(ICoreWebView2_12, reserved_slot_104, ())
    // ICoreWebView2_13
    HRESULT STDMETHODCALLTYPE get_Profile(ICoreWebView2Profile** value) override;
    // ICoreWebView2_14 to ICoreWebView2_21: members the shell does not use.
    QUIVO_NOT_USED(ICoreWebView2_14, reserved_slot_106, ())
    QUIVO_NOT_USED(ICoreWebView2_14, reserved_slot_107, ())
    QUIVO_NOT_USED(ICoreWebView2_14, reserved_slot_108, ())
    QUIVO_NOT_USED(ICoreWebView2_15, reserved_slot_109, ())
    QUIVO_NOT_USED(ICoreWebView2_15, reserved_slot_110, ())
    QUIVO_NOT_USED(ICoreWebView2_15, reserved_slot_111, ())
    QUIVO_NOT_USED(ICoreWebView2_15, reserved_slot_112, ())
    QUIVO_NOT_USED(ICoreWebView2_16, reserved_slot_113, ())
    QUIVO_NOT_USED(ICoreWebView2_16, reserved_slot_114, ())
    QUIVO_NOT_USED(ICoreWebView2_16, reserved_slot_115, ())
    QUIVO_NOT_USED(ICoreWebView2_17, reserved_slot_116, ())
    QUIVO_NOT_USED(ICoreWebView2_18, reserved_slot_117, ())
    QUIVO_NOT_USED(ICoreWebView2_18, reserved_slot_118, ())
    QUIVO_NOT_USED(ICoreWebView2_19, reserved_slot_119, ())
    QUIVO_NOT_USED(ICoreWebView2_19, reserved_slot_120, ())
    QUIVO_NOT_USED(ICoreWebView2_20, reserved_slot_121, ())
    QUIVO_NOT_USED(ICoreWebView2_21, reserved_slot_122, ())
    // ICoreWebView2_22
    HRESULT STDMETHODCALLTYPE AddWebResourceRequestedFilterWithRequestSourceKinds(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) override;
    // The numbers in the reserved names are vtable slots, counted from 0 with the three IUnknown
    // methods first. get_Profile fills the gap at 105, and after reserved_slot_122 the two filter
    // methods with source kinds take 123 and 124. Callers reach a COM method by its slot, so the
    // numbers help to check that the interface declarations have neither lost nor gained a method.
    HRESULT STDMETHODCALLTYPE RemoveWebResourceRequestedFilterWithRequestSourceKinds(
        LPCWSTR uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT resourceContext,
        COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS requestSourceKinds) override;

  protected:
    std::vector<InterfaceEntry> interfaces() const override;

  private:
    // One registered request filter. A request has to fit all three parts, and the same three
    // parts identify the filter on removal.
    struct Filter {
        // WebView2 patterns are wildcards, not regular expressions: * stands for any run of
        // characters and ? for a single one.
        std::wstring pattern;
        COREWEBVIEW2_WEB_RESOURCE_CONTEXT context;
        // A set of flag bits, so one filter can cover several kinds of source. It is unsigned and
        // 32 bits wide because the "all" value of the WebView2 enumeration has every bit set.
        UINT32 sources;
    };
    // Shared by the two public removal methods, which differ only in whether the caller names the
    // source kinds. The result is an HRESULT so that they can return it to the host as it is.
    HRESULT remove_filter(const Filter& filter);

    // The filters' patterns, for a page that pauses requests.
    std::vector<std::wstring> filter_patterns() const;

    Ref<FakeEnvironment> environment_;
    std::unique_ptr<PageBehaviour> page_;
    std::wstring title_;
    // Created with the view and not shared, so settings changed in one view do not leak into the
    // next, which starts from the defaults above.
    Ref<FakeSettings> settings_{new FakeSettings()};
    // Has no initializer here because it needs the profile path, which only the constructor
    // receives.
    Ref<FakeProfile> profile_;
    // WebView2 reports about:blank as the source before the first navigation, so a new view does
    // too, and not an empty string.
    std::wstring source_ = L"about:blank";
    // Searched in the order of registration if walked from the front. The vector does not reject
    // equal entries, so the same filter can be present twice.
    std::vector<Filter> filters_;
    // The vector keeps the order in which the scripts were added, which a map keyed by id would
    // lose.
    std::vector<std::pair<std::wstring, std::wstring>> document_scripts_;  // id, script
    // WebView2 gives the events of one navigation the same id, which is how a host pairs a
    // completion with its start. Zero means that no navigation has started yet.
    UINT64 last_navigation_id_ = 0;
    // Documents are numbered from 1 as they commit; between a navigation's start and its commit
    // the old one stays.
    UINT64 document_ = 0;
    // Together with pending_uri_ this describes the gap between start and commit, with room for
    // one navigation only. If document_ is 1 when a second page starts loading, it stays 1 while
    // this is true and becomes 2 at the commit.
    bool navigating_ = false;
    std::wstring pending_uri_;
    // Set by closed() and never reset there, since a closed WebView2 controller cannot be opened
    // again.
    bool closed_ = false;
    // Separate from closed_, because here the runtime ended the view and not the host: the host
    // may still hold the controller and go on calling the view.
    bool browser_gone_ = false;
    HWND view_window_ = nullptr;
    // Remembers that the view has already registered its new drop target, so that this happens
    // after the first drag and not after each one.
    bool drop_target_renewed_ = false;
    bool lose_bodies_ = false;
};

}  // namespace quivo::test_runtime
