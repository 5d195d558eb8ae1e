// The stand-in runtime's environment, controller, web view, settings and profile.
#pragma once

#include "fake_event_args.h"

namespace quivo::test_runtime {

// Implements the WebView2 COM interfaces in-process, so that host code can run against scripted
// behaviour instead of a browser. The host enters through FakeEnvironment, which creates
// controllers; a FakeController holds its FakeWebView, and the view holds its settings, its
// profile and a reference back to the environment. Control then runs both ways: the host calls the
// COM methods and registers handlers, while a test script calls the plain methods of the view and
// controller to raise events on those handlers. A handler must therefore be registered before the
// script plays the event it waits for. Methods the shell does not use are still declared, because
// a class with a pure virtual method left over cannot be created.
class FakeSettings final : public ComObject<ICoreWebView2Settings9> {
  public:
    // The arguments are the interface that introduces the property, its name, its type and its
    // starting value. The interface has to be the exact version that adds the property, for
    // instance ICoreWebView2Settings4 for the two autofill switches.
    QUIVO_PROPERTY(ICoreWebView2Settings, IsScriptEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, IsWebMessageEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, AreDefaultScriptDialogsEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, IsStatusBarEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, AreDevToolsEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, AreDefaultContextMenusEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, AreHostObjectsAllowed, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, IsZoomControlEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings, IsBuiltInErrorPageEnabled, BOOL, TRUE)
    QUIVO_STRING_PROPERTY(ICoreWebView2Settings2, UserAgent)
    QUIVO_PROPERTY(ICoreWebView2Settings3, AreBrowserAcceleratorKeysEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings4, IsPasswordAutosaveEnabled, BOOL, FALSE)
    QUIVO_PROPERTY(ICoreWebView2Settings4, IsGeneralAutofillEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings5, IsPinchZoomEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings6, IsSwipeNavigationEnabled, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings7, HiddenPdfToolbarItems, COREWEBVIEW2_PDF_TOOLBAR_ITEMS,
                   COREWEBVIEW2_PDF_TOOLBAR_ITEMS{})
    QUIVO_PROPERTY(ICoreWebView2Settings8, IsReputationCheckingRequired, BOOL, TRUE)
    QUIVO_PROPERTY(ICoreWebView2Settings9, IsNonClientRegionSupportEnabled, BOOL, FALSE)

  protected:
    // A COM interface ID stands for one version only, and C++ inheritance does not make
    // ICoreWebView2Settings9 answer to the ID of ICoreWebView2Settings3. Each version therefore
    // has its own entry. When the base class moves to a newer version, add that version here too.
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2Settings),  QUIVO_INTERFACE(ICoreWebView2Settings2),
                QUIVO_INTERFACE(ICoreWebView2Settings3), QUIVO_INTERFACE(ICoreWebView2Settings4),
                QUIVO_INTERFACE(ICoreWebView2Settings5), QUIVO_INTERFACE(ICoreWebView2Settings6),
                QUIVO_INTERFACE(ICoreWebView2Settings7), QUIVO_INTERFACE(ICoreWebView2Settings8),
                QUIVO_INTERFACE(ICoreWebView2Settings9)};
    }
};

class FakeProfile final : public ComObject<ICoreWebView2Profile> {
  public:
    // The path is taken by value and moved in, so a caller passing a temporary pays for no second
    // copy.
    explicit FakeProfile(std::wstring path) : path_(std::move(path)) {}
    // By WebView2 convention a string returned through LPWSTR* is allocated with CoTaskMemAlloc
    // and freed by the caller. That holds for the other string getters in this header too, so none
    // of them may hand out a pointer into a std::wstring member.
    HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR* value) override;
    QUIVO_STRING_PROPERTY(ICoreWebView2Profile, DefaultDownloadFolderPath)
    QUIVO_PROPERTY(ICoreWebView2Profile, PreferredColorScheme, COREWEBVIEW2_PREFERRED_COLOR_SCHEME,
                   COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO)

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2Profile)};
    }

  private:
    // Set by the constructor only; the interface has a getter for the path but no setter.
    std::wstring path_;
};

// Carries the choices a host makes before a controller exists. The host gets one from
// CreateCoreWebView2ControllerOptions, fills it in and passes it to
// CreateCoreWebView2ControllerWithOptions.
class FakeControllerOptions final : public ComObject<ICoreWebView2ControllerOptions4> {
  public:
    QUIVO_STRING_PROPERTY(ICoreWebView2ControllerOptions, ProfileName)
    QUIVO_PROPERTY(ICoreWebView2ControllerOptions, IsInPrivateModeEnabled, BOOL, FALSE)
    QUIVO_STRING_PROPERTY(ICoreWebView2ControllerOptions2, ScriptLocale)
    HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override;
    // The colour is a four-byte struct passed by value, so background_ can be replaced whole and
    // no pointer to the caller's data has to be kept.
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override;
    QUIVO_PROPERTY(ICoreWebView2ControllerOptions4, AllowHostInputProcessing, BOOL, FALSE)

  protected:
    // ICoreWebView2ControllerOptions3 needs its own entry although its one property, the
    // background colour, is declared by hand above and not through a macro that names the
    // interface.
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2ControllerOptions),
                QUIVO_INTERFACE(ICoreWebView2ControllerOptions2),
                QUIVO_INTERFACE(ICoreWebView2ControllerOptions3),
                QUIVO_INTERFACE(ICoreWebView2ControllerOptions4)};
    }

  private:
    // The members of COREWEBVIEW2_COLOR run A, R, G, B, so alpha comes first and this value is
    // opaque white. {0, 255, 255, 255} would be fully transparent.
    COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
};

// FakeWebView refers to the environment, and FakeEnvironment is defined only at the end of this
// header, so the name has to be known here.
class FakeEnvironment;

// One page as the host sees it. The plain methods at the top belong to the test script and play
// the browser's part; the STDMETHODCALLTYPE methods below are the host's side. Both work on the
// same private state, so what the host sets up, such as a filter or a document script, is there
// for the next scripted event.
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
    // Takes no URI, since the target was given to start_navigation; pending_uri_ is the member
    // that carries it from one call to the other. Splitting the two lets a script act while the
    // old document is still in place, for example by sending a late message from it.
    void commit_navigation();
    // A frame of the page posts a web message.
    void frame_web_message(const std::wstring& source, const std::wstring& json);
    // A request as the runtime raises it; the response the host set by the time its handlers
    // returned, if any. `kind` names it in the log ("resource", or "preflight").
    Ref<FakeResponse> resource_request(const std::wstring& uri,
                                       COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                       COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source,
                                       const std::wstring& method, HeaderList headers,
                                       std::string body, const BodyStreamPlan& stream = {},
                                       const char* kind = "resource");
    // A request a document at `from` (empty: the current document) makes, as a browser makes
    // it: the Origin header is the browser's own (a page cannot write it); a cross-origin
    // request with headers of its own, or a method other than GET, HEAD and POST, is preceded by
    // its pre-flight (OPTIONS) and not made unless the answer allows it; with lost bodies on, a
    // cross-origin POST that followed a pre-flight arrives without its body.
    void page_request(const std::wstring& uri, COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source,
                      const std::wstring& method, HeaderList headers, std::string body,
                      const BodyStreamPlan& stream, const std::wstring& from);
    // The setting stays until the next call and starts off, so a script that needs it for one
    // request has to switch it back afterwards.
    void lose_bodies(bool lose) { lose_bodies_ = lose; }
    void new_window_request(const std::wstring& uri);
    // The source is an argument of its own and not read from source_, so a script can post a
    // message that claims another origin than the current document and see how the host treats it.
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
    // A process of the runtime failed; the browser process (kind 0) takes the web view with it.
    void process_failed(COREWEBVIEW2_PROCESS_FAILED_KIND kind);
    // The host has let go of the controller.
    void closed() { closed_ = true; }
    // The view only stores the handle. It stays null until this is called, and dragging needs it,
    // because drop targets are registered per window.
    void set_view_window(HWND window) { view_window_ = window; }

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

    // Keeps the environment alive for as long as the view, even if the host has released its own
    // pointer. The environment has no member pointing back to its views or controllers; adding a
    // counted one would form a cycle that is never freed.
    Ref<FakeEnvironment> environment_;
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

// Ties a web view to a window: position, visibility, zoom, focus and accelerator keys belong here,
// page content to FakeWebView. The controller does not store the environment itself; it stays
// alive through the reference in the view.
class FakeController final : public ComObject<ICoreWebView2Controller4> {
  public:
    FakeController(FakeEnvironment* environment, HWND parent, std::wstring profile_path);
    // latest is a plain pointer and does not keep a controller alive, so it must not go on naming
    // this object once the destructor has run.
    ~FakeController() override;
    HWND view_window() const { return view_window_; }
    // The most recently created controller that still lives; accelerator keys go to it.
    inline static FakeController* latest = nullptr;
    // Raises the accelerator-key event with `args`.
    void accelerator_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        // The controller passes itself as the sender, as WebView2 does. The arguments stay the
        // caller's object, so the script can look at them afterwards for what the handlers set.
        accelerator_handlers_.invoke(this, args);
    }

    QUIVO_PROPERTY(ICoreWebView2Controller, IsVisible, BOOL, TRUE)
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
    // The rectangle is relative to the parent window. In the starting BoundsMode, raw pixels, it
    // does not depend on RasterizationScale: 1200 pixels stay 1200 at a scale of 1.5, where a real
    // page would lay out 800 CSS pixels at zoom 1.0.
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
    QUIVO_PROPERTY(ICoreWebView2Controller, ZoomFactor, double, 1.0)
    QUIVO_NOT_USED(ICoreWebView2Controller, add_ZoomFactorChanged,
                   (ICoreWebView2ZoomFactorChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_ZoomFactorChanged, (EventRegistrationToken))
    HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override;
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    QUIVO_NOT_USED(ICoreWebView2Controller, add_MoveFocusRequested,
                   (ICoreWebView2MoveFocusRequestedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_MoveFocusRequested, (EventRegistrationToken))
    QUIVO_NOT_USED(ICoreWebView2Controller, add_GotFocus,
                   (ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_GotFocus, (EventRegistrationToken))
    QUIVO_NOT_USED(ICoreWebView2Controller, add_LostFocus,
                   (ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_LostFocus, (EventRegistrationToken))
    HRESULT STDMETHODCALLTYPE
    add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
                              EventRegistrationToken* token) override;
    // Takes the token from add_AcceleratorKeyPressed. QUIVO_EVENT is undefined after FakeWebView,
    // so this pair is declared by hand over accelerator_handlers_, and the macro's handling of
    // unknown tokens does not come with it.
    HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override;
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) override;
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
    // The host may hold its own reference to the web view and call it after this, which is why the
    // view has a closed_ flag of its own, set through FakeWebView::closed().
    HRESULT STDMETHODCALLTYPE Close() override;
    // By the COM rules the caller receives a counted reference and has to release it.
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override;
    // ICoreWebView2Controller2
    QUIVO_PROPERTY(ICoreWebView2Controller2, DefaultBackgroundColor, COREWEBVIEW2_COLOR,
                   (COREWEBVIEW2_COLOR{255, 255, 255, 255}))
    // ICoreWebView2Controller3
    QUIVO_PROPERTY(ICoreWebView2Controller3, RasterizationScale, double, 1.0)
    QUIVO_PROPERTY(ICoreWebView2Controller3, ShouldDetectMonitorScaleChanges, BOOL, TRUE)
    QUIVO_NOT_USED(ICoreWebView2Controller3, add_RasterizationScaleChanged,
                   (ICoreWebView2RasterizationScaleChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller3, remove_RasterizationScaleChanged,
                   (EventRegistrationToken))
    QUIVO_PROPERTY(ICoreWebView2Controller3, BoundsMode, COREWEBVIEW2_BOUNDS_MODE,
                   COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS)
    // ICoreWebView2Controller4
    QUIVO_PROPERTY(ICoreWebView2Controller4, AllowExternalDrop, BOOL, TRUE)

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2Controller), QUIVO_INTERFACE(ICoreWebView2Controller2),
                QUIVO_INTERFACE(ICoreWebView2Controller3),
                QUIVO_INTERFACE(ICoreWebView2Controller4)};
    }

  private:
    // Has no default value, unlike view_window_, so the constructor must set it from its argument.
    HWND parent_;
    HWND view_window_ = nullptr;
    // All zero at first, which is an empty rectangle: the view has no area until the host sets its
    // bounds.
    RECT bounds_{};
    Ref<FakeWebView> web_view_;
    bool closed_ = false;
    HandlerList<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_handlers_;
};

// The factory the host starts from. It creates controllers, controller options and web resource
// responses, and keeps nothing of its own but the user data folder.
class FakeEnvironment final : public ComObject<ICoreWebView2Environment10> {
  public:
    explicit FakeEnvironment(std::wstring user_data_folder)
        : user_data_folder_(std::move(user_data_folder)) {}

    // ICoreWebView2Environment
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    // In WebView2 the headers are one string with a line break between entries, such as
    // "Content-Type: text/html" followed by "Cache-Control: no-store" on the next line. The host
    // sets the finished response on the event arguments of a WebResourceRequested event.
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
        IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
        ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override;
    QUIVO_NOT_USED(ICoreWebView2Environment, add_NewBrowserVersionAvailable,
                   (ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Environment, remove_NewBrowserVersionAvailable,
                   (EventRegistrationToken))
    // ICoreWebView2Environment2 to ICoreWebView2Environment9: members the shell does not use.
    QUIVO_NOT_USED(ICoreWebView2Environment2, CreateWebResourceRequest, ())
    QUIVO_NOT_USED(ICoreWebView2Environment3, reserved_slot_9, ())
    QUIVO_NOT_USED(ICoreWebView2Environment3, reserved_slot_10, ())
    QUIVO_NOT_USED(ICoreWebView2Environment4, reserved_slot_11, ())
    QUIVO_NOT_USED(ICoreWebView2Environment5, reserved_slot_12, ())
    QUIVO_NOT_USED(ICoreWebView2Environment5, reserved_slot_13, ())
    QUIVO_NOT_USED(ICoreWebView2Environment6, reserved_slot_14, ())
    HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* value) override;
    // The reserved numbers are vtable slots here as well. get_UserDataFolder takes slot 15,
    // between reserved_slot_14 and this one.
    QUIVO_NOT_USED(ICoreWebView2Environment8, reserved_slot_16, ())
    QUIVO_NOT_USED(ICoreWebView2Environment8, reserved_slot_17, ())
    QUIVO_NOT_USED(ICoreWebView2Environment8, reserved_slot_18, ())
    QUIVO_NOT_USED(ICoreWebView2Environment9, reserved_slot_19, ())
    // ICoreWebView2Environment10
    HRESULT STDMETHODCALLTYPE
    CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** value) override;
    // Creation has two results: the HRESULT returned here tells whether the request was accepted,
    // and the completed handler receives the outcome with the controller. Host code has to check
    // both.
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
        HWND ParentWindow, ICoreWebView2ControllerOptions* options,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    QUIVO_NOT_USED(ICoreWebView2Environment10, CreateCoreWebView2CompositionControllerWithOptions,
                   (HWND, ICoreWebView2ControllerOptions*,
                    ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler*))

  protected:
    std::vector<InterfaceEntry> interfaces() const override;

  private:
    // Common path of the two creation methods; `method` tells which of them was called. The
    // options are not among the parameters, so whatever they should affect has to be dealt with in
    // the calling method.
    HRESULT create_controller(const char* method, HWND parent,
                              ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
    std::wstring user_data_folder_;
};

}  // namespace quivo::test_runtime
