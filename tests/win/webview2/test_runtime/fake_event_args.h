// The event arguments the stand-in runtime passes to the host's handlers; each keeps what the
// host answered so the runtime can record it.
#pragma once

#include "fake_web_resources.h"

namespace quivo::test_runtime {

// Calls `done` once the host has answered: right after Invoke, or when a deferral it took
// completes.
class DeferrableAnswer {
  public:
    // What to do once answered; it may hold a reference to the arguments, which is dropped then.
    void on_answer(std::function<void()> done) { done_ = std::move(done); }
    // A host may complete its deferral while still inside the handler, since
    // FakeDeferral::Complete runs its callback on the spot, so the completion and the return of
    // the handlers can come in either order.
    HRESULT take(ICoreWebView2Deferral** deferral);
    // After the handlers ran: answers now unless a deferral is outstanding.
    void handlers_returned();

  private:
    void finish();
    // May capture a Ref to the very arguments that own this object, which closes a cycle:
    // arguments, answer_, done_, arguments. It lasts until the function is dropped, so an event
    // that is never answered keeps its arguments alive.
    std::function<void()> done_;
    // Held as the concrete class because completed() is no part of ICoreWebView2Deferral.
    Ref<FakeDeferral> deferral_;
    bool returned_ = false;
    // Two things can bring the answer, the return of the handlers and the completion of a
    // deferral, while done_ is meant for one answer per event.
    bool finished_ = false;
};

// One resource request put to the host. The FakeRequest is shared through a Ref, so a header or
// body the host changes on it is seen by whoever else holds that object. A null response_ means
// the host supplied no response of its own; with a deferral it may still do so after its handler
// has returned.
class FakeWebResourceRequestedArgs final
    : public ComObject<ICoreWebView2WebResourceRequestedEventArgs2> {
  public:
    FakeWebResourceRequestedArgs(Ref<FakeRequest> request,
                                 COREWEBVIEW2_WEB_RESOURCE_CONTEXT context,
                                 COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source)
        : request_(std::move(request)), context_(context), source_(source) {}
    HRESULT STDMETHODCALLTYPE get_Request(ICoreWebView2WebResourceRequest** request) override;
    HRESULT STDMETHODCALLTYPE get_Response(ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE put_Response(ICoreWebView2WebResourceResponse* response) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
    HRESULT STDMETHODCALLTYPE
    get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) override;
    HRESULT STDMETHODCALLTYPE
    get_RequestedSourceKind(COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* value) override;

    // Given out by reference because the caller drives it: on_answer before the handlers run, so
    // that a deferral completed inside one finds its callback, then handlers_returned after them.
    DeferrableAnswer& answer() { return answer_; }
    // The response the host set, if any.
    ICoreWebView2WebResourceResponse* response() const { return response_.get(); }

  protected:
    // Each version of a WebView2 interface has an IID of its own, so deriving from the second
    // version does not cover the first, and both are listed.
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2WebResourceRequestedEventArgs),
                QUIVO_INTERFACE(ICoreWebView2WebResourceRequestedEventArgs2)};
    }

  private:
    Ref<FakeRequest> request_;
    Ref<ICoreWebView2WebResourceResponse> response_;
    COREWEBVIEW2_WEB_RESOURCE_CONTEXT context_;
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS source_;
    DeferrableAnswer answer_;
};

// Has no GetDeferral, unlike the resource and new window arguments, so the host's decision is
// whatever Cancel holds when the handlers return.
class FakeNavigationStartingArgs final
    : public ComObject<ICoreWebView2NavigationStartingEventArgs3> {
  public:
    // Mind the order at the call: BOOL and UINT64 are both integers and convert to each other
    // silently, so swapped arguments still compile.
    FakeNavigationStartingArgs(std::wstring uri, BOOL user_initiated, UINT64 id,
                               BOOL redirected = FALSE)
        : uri_(std::move(uri)), user_initiated_(user_initiated), id_(id), redirected_(redirected) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_IsRedirected(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE
    get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) override;
    // The property macros keep the value in a field named after the property, here Cancel_. FALSE
    // lets the navigation go on unless the host writes something else.
    QUIVO_PROPERTY(ICoreWebView2NavigationStartingEventArgs, Cancel, BOOL, FALSE)
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
    QUIVO_STRING_PROPERTY(ICoreWebView2NavigationStartingEventArgs2,
                          AdditionalAllowedFrameAncestors)
    HRESULT STDMETHODCALLTYPE get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* kind) override;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2NavigationStartingEventArgs),
                QUIVO_INTERFACE(ICoreWebView2NavigationStartingEventArgs2),
                QUIVO_INTERFACE(ICoreWebView2NavigationStartingEventArgs3)};
    }

  private:
    std::wstring uri_;
    BOOL user_initiated_;
    // WebView2 ties the events of one navigation together by this id, so the content loading and
    // completed arguments of the same navigation need the same number.
    UINT64 id_;
    BOOL redirected_;
};

// The host answers with two separate values, a window to use and a handled flag. It can take a
// deferral because creating a WebView2 is asynchronous, and the new window may not exist yet when
// the handler returns.
class FakeNewWindowRequestedArgs final
    : public ComObject<ICoreWebView2NewWindowRequestedEventArgs3> {
  public:
    explicit FakeNewWindowRequestedArgs(std::wstring uri) : uri_(std::move(uri)) {}
    HRESULT STDMETHODCALLTYPE get_Uri(LPWSTR* uri) override;
    HRESULT STDMETHODCALLTYPE put_NewWindow(ICoreWebView2* newWindow) override;
    HRESULT STDMETHODCALLTYPE get_NewWindow(ICoreWebView2** newWindow) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE get_IsUserInitiated(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetDeferral(ICoreWebView2Deferral** deferral) override;
    // These members are pure virtual in the interfaces, so they need a definition before the class
    // can be instantiated, even where the tests have no use for them.
    QUIVO_NOT_USED(ICoreWebView2NewWindowRequestedEventArgs, get_WindowFeatures,
                   (ICoreWebView2WindowFeatures**))
    QUIVO_NOT_USED(ICoreWebView2NewWindowRequestedEventArgs2, get_Name, (LPWSTR*))
    QUIVO_NOT_USED(ICoreWebView2NewWindowRequestedEventArgs3, get_OriginalSourceFrameInfo,
                   (ICoreWebView2FrameInfo**))

    DeferrableAnswer& answer() { return answer_; }
    std::string describe() const;
    // BOOL is an int, so any nonzero value counts as handled: a host that passes 2 gets true here,
    // which a comparison with TRUE would miss.
    bool handled() const { return handled_ != FALSE; }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2NewWindowRequestedEventArgs),
                QUIVO_INTERFACE(ICoreWebView2NewWindowRequestedEventArgs2),
                QUIVO_INTERFACE(ICoreWebView2NewWindowRequestedEventArgs3)};
    }

  private:
    std::wstring uri_;
    Ref<ICoreWebView2> new_window_;
    BOOL handled_ = FALSE;
    DeferrableAnswer answer_;
};

// The message is kept as JSON text alone. The plain string has no field of its own, and JSON and
// string differ even for simple text: the string hi is "hi" with its quotes in json_.
class FakeWebMessageArgs final : public ComObject<ICoreWebView2WebMessageReceivedEventArgs2> {
  public:
    FakeWebMessageArgs(std::wstring source, std::wstring json)
        : source_(std::move(source)), json_(std::move(json)) {}
    HRESULT STDMETHODCALLTYPE get_Source(LPWSTR* source) override;
    HRESULT STDMETHODCALLTYPE get_WebMessageAsJson(LPWSTR* json) override;
    HRESULT STDMETHODCALLTYPE TryGetWebMessageAsString(LPWSTR* text) override;
    QUIVO_NOT_USED(ICoreWebView2WebMessageReceivedEventArgs2, get_AdditionalObjects,
                   (ICoreWebView2ObjectCollectionView**))

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2WebMessageReceivedEventArgs),
                QUIVO_INTERFACE(ICoreWebView2WebMessageReceivedEventArgs2)};
    }

  private:
    std::wstring source_;
    std::wstring json_;
};

// Offers the first interface version only, so a host can learn the kind of failure but not the
// reason or exit code that later versions add.
class FakeProcessFailedArgs final : public ComObject<ICoreWebView2ProcessFailedEventArgs> {
  public:
    explicit FakeProcessFailedArgs(COREWEBVIEW2_PROCESS_FAILED_KIND kind) : kind_(kind) {}
    HRESULT STDMETHODCALLTYPE
    get_ProcessFailedKind(COREWEBVIEW2_PROCESS_FAILED_KIND* kind) override {
        // Stands before the null check, so a call that ends in E_POINTER passes through it too.
        QUIVO_RECORD(ICoreWebView2ProcessFailedEventArgs, get_ProcessFailedKind);
        if (kind == nullptr) {
            return E_POINTER;
        }
        *kind = kind_;
        return S_OK;
    }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2ProcessFailedEventArgs)};
    }

  private:
    COREWEBVIEW2_PROCESS_FAILED_KIND kind_;
};

// Carries nothing but the navigation id; whether the page is an error page is not something the
// creator of the event can pass in.
class FakeContentLoadingArgs final : public ComObject<ICoreWebView2ContentLoadingEventArgs> {
  public:
    explicit FakeContentLoadingArgs(UINT64 id) : id_(id) {}
    HRESULT STDMETHODCALLTYPE get_IsErrorPage(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2ContentLoadingEventArgs)};
    }

  private:
    UINT64 id_;
};

class FakeNavigationCompletedArgs final
    : public ComObject<ICoreWebView2NavigationCompletedEventArgs2> {
  public:
    // A failure's status is "cancelled" unless given.
    FakeNavigationCompletedArgs(
        UINT64 id, BOOL success,
        COREWEBVIEW2_WEB_ERROR_STATUS status = COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED)
        : id_(id), success_(success), status_(status) {}
    HRESULT STDMETHODCALLTYPE get_IsSuccess(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) override;
    HRESULT STDMETHODCALLTYPE get_NavigationId(UINT64* id) override;
    // Added by the second interface version, which is why interfaces() lists two entries.
    HRESULT STDMETHODCALLTYPE get_HttpStatusCode(int* status) override;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2NavigationCompletedEventArgs),
                QUIVO_INTERFACE(ICoreWebView2NavigationCompletedEventArgs2)};
    }

  private:
    UINT64 id_;
    BOOL success_;
    // Means something only together with success_: built as (7, TRUE), the object still holds the
    // "cancelled" default here.
    COREWEBVIEW2_WEB_ERROR_STATUS status_;
};

}  // namespace quivo::test_runtime
