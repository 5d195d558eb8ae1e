#include "fake_event_args.h"

#include <cwchar>

namespace quivo::test_runtime {
namespace {

// T is deduced from both arguments, so the stored value and the out pointer must agree exactly in
// type. Passing FALSE for a BOOL* works because BOOL is an int; a mismatched literal would not
// compile.
template <class T>
HRESULT give_value(T stored, T* out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = stored;
    return S_OK;
}

}  // namespace

HRESULT DeferrableAnswer::take(ICoreWebView2Deferral** deferral) {
    if (deferral == nullptr) {
        return E_POINTER;
    }
    // One deferral per event, and none once the answer is final: a second request fails and leaves
    // the first deferral in place.
    if (finished_ || deferral_) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    // The callback holds a bare this, so the arguments object that contains this answer has to
    // live until the deferral completes; the function given to on_answer can hold that reference.
    // Completing while a handler is still running does nothing here, because returned_ is false,
    // and handlers_returned picks it up.
    deferral_ = Ref(new FakeDeferral([this] {
        if (returned_) {
            finish();
        }
    }));
    return deferral_.give(deferral);
}

// Without a deferral, or with one completed inside the handler, this finishes at once. With one
// still open it just sets returned_, and the deferral's callback finishes later.
void DeferrableAnswer::handlers_returned() {
    returned_ = true;
    if (!deferral_ || deferral_->completed()) {
        finish();
    }
}

void DeferrableAnswer::finish() {
    if (!finished_) {
        // Set before the callback runs, so a nested or repeated finish does nothing.
        finished_ = true;
        // Moved to a local because the callback may hold the last reference to the arguments that
        // contain this object. The local is destroyed at the end of the block, and no member is
        // touched after the call. The explicit null is needed since a moved-from std::function has
        // an unspecified state.
        auto done = std::move(done_);
        done_ = nullptr;
        if (done) {
            done();
        }
    }
}

HRESULT STDMETHODCALLTYPE
FakeWebResourceRequestedArgs::get_Request(ICoreWebView2WebResourceRequest** request) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequestedEventArgs, get_Request);
    return request_.give(request);
}

HRESULT STDMETHODCALLTYPE
FakeWebResourceRequestedArgs::get_Response(ICoreWebView2WebResourceResponse** response) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequestedEventArgs, get_Response);
    return response_.give(response);
}

// A later call replaces the response set before, so response() reports the last one given.
HRESULT STDMETHODCALLTYPE
FakeWebResourceRequestedArgs::put_Response(ICoreWebView2WebResourceResponse* response) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequestedEventArgs, put_Response, response);
    response_ = Ref<ICoreWebView2WebResourceResponse>::share(response);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE
FakeWebResourceRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequestedEventArgs, GetDeferral);
    return answer_.take(deferral);
}

HRESULT STDMETHODCALLTYPE
FakeWebResourceRequestedArgs::get_ResourceContext(COREWEBVIEW2_WEB_RESOURCE_CONTEXT* context) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequestedEventArgs, get_ResourceContext);
    return give_value(context_, context);
}

HRESULT STDMETHODCALLTYPE FakeWebResourceRequestedArgs::get_RequestedSourceKind(
    COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS* value) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequestedEventArgs2, get_RequestedSourceKind);
    return give_value(source_, value);
}

HRESULT STDMETHODCALLTYPE FakeNavigationStartingArgs::get_Uri(LPWSTR* uri) {
    QUIVO_RECORD(ICoreWebView2NavigationStartingEventArgs, get_Uri);
    return give_string(uri_, uri);
}

HRESULT STDMETHODCALLTYPE FakeNavigationStartingArgs::get_IsUserInitiated(BOOL* value) {
    QUIVO_RECORD(ICoreWebView2NavigationStartingEventArgs, get_IsUserInitiated);
    return give_value(user_initiated_, value);
}

HRESULT STDMETHODCALLTYPE FakeNavigationStartingArgs::get_IsRedirected(BOOL* value) {
    QUIVO_RECORD(ICoreWebView2NavigationStartingEventArgs, get_IsRedirected);
    return give_value(redirected_, value);
}

HRESULT STDMETHODCALLTYPE
FakeNavigationStartingArgs::get_RequestHeaders(ICoreWebView2HttpRequestHeaders** headers) {
    QUIVO_RECORD(ICoreWebView2NavigationStartingEventArgs, get_RequestHeaders);
    // Builds a new object from an empty list on every call, so a header the host sets on one is
    // not there in the next.
    return Ref(new FakeRequestHeaders({})).give(headers);
}

HRESULT STDMETHODCALLTYPE FakeNavigationStartingArgs::get_NavigationId(UINT64* id) {
    QUIVO_RECORD(ICoreWebView2NavigationStartingEventArgs, get_NavigationId);
    return give_value(id_, id);
}

HRESULT STDMETHODCALLTYPE
FakeNavigationStartingArgs::get_NavigationKind(COREWEBVIEW2_NAVIGATION_KIND* kind) {
    QUIVO_RECORD(ICoreWebView2NavigationStartingEventArgs3, get_NavigationKind);
    return give_value(COREWEBVIEW2_NAVIGATION_KIND_NEW_DOCUMENT, kind);
}

HRESULT STDMETHODCALLTYPE FakeNewWindowRequestedArgs::get_Uri(LPWSTR* uri) {
    QUIVO_RECORD(ICoreWebView2NewWindowRequestedEventArgs, get_Uri);
    return give_string(uri_, uri);
}

HRESULT STDMETHODCALLTYPE FakeNewWindowRequestedArgs::put_NewWindow(ICoreWebView2* newWindow) {
    QUIVO_RECORD(ICoreWebView2NewWindowRequestedEventArgs, put_NewWindow, newWindow);
    new_window_ = Ref<ICoreWebView2>::share(newWindow);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeNewWindowRequestedArgs::get_NewWindow(ICoreWebView2** newWindow) {
    QUIVO_RECORD(ICoreWebView2NewWindowRequestedEventArgs, get_NewWindow);
    return new_window_.give(newWindow);
}

HRESULT STDMETHODCALLTYPE FakeNewWindowRequestedArgs::put_Handled(BOOL handled) {
    QUIVO_RECORD(ICoreWebView2NewWindowRequestedEventArgs, put_Handled, handled);
    handled_ = handled;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeNewWindowRequestedArgs::get_Handled(BOOL* handled) {
    QUIVO_RECORD(ICoreWebView2NewWindowRequestedEventArgs, get_Handled);
    return give_value(handled_, handled);
}

HRESULT STDMETHODCALLTYPE FakeNewWindowRequestedArgs::get_IsUserInitiated(BOOL* value) {
    QUIVO_RECORD(ICoreWebView2NewWindowRequestedEventArgs, get_IsUserInitiated);
    return give_value(TRUE, value);
}

HRESULT STDMETHODCALLTYPE
FakeNewWindowRequestedArgs::GetDeferral(ICoreWebView2Deferral** deferral) {
    QUIVO_RECORD(ICoreWebView2NewWindowRequestedEventArgs, GetDeferral);
    return answer_.take(deferral);
}

// A host that sets Handled to TRUE and supplies no window gives "handled=1 new-window=null". Read
// it after the answer is finished, since a host holding a deferral can still change both values.
std::string FakeNewWindowRequestedArgs::describe() const {
    // Neither handled nor given a window: the runtime would open a pop-up of its own.
    return "handled=" + std::to_string(handled_) +
           " new-window=" + (new_window_ ? "object" : "null");
}

HRESULT STDMETHODCALLTYPE FakeWebMessageArgs::get_Source(LPWSTR* source) {
    QUIVO_RECORD(ICoreWebView2WebMessageReceivedEventArgs, get_Source);
    return give_string(source_, source);
}

HRESULT STDMETHODCALLTYPE FakeWebMessageArgs::get_WebMessageAsJson(LPWSTR* json) {
    QUIVO_RECORD(ICoreWebView2WebMessageReceivedEventArgs, get_WebMessageAsJson);
    return give_string(json_, json);
}

// Only a posted string (a JSON string literal) has a string form.
HRESULT STDMETHODCALLTYPE FakeWebMessageArgs::TryGetWebMessageAsString(LPWSTR* text) {
    QUIVO_RECORD(ICoreWebView2WebMessageReceivedEventArgs, TryGetWebMessageAsString);
    if (text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    // Numbers, objects and null end here with the out pointer already null. The size test comes
    // first because front and back need a non-empty string, and because a lone quote would
    // otherwise count as both opening and closing.
    if (json_.size() < 2 || json_.front() != L'"' || json_.back() != L'"') {
        return E_INVALIDARG;
    }
    std::wstring plain;
    // Walks the characters between the quotes. The six characters "a\tb" give a, then the escape
    // at index 2 consumes index 3 as a tab, then b, and the loop stops at the closing quote.
    for (std::size_t i = 1; i + 1 < json_.size(); ++i) {
        wchar_t c = json_[i];
        // The bound keeps the closing quote from being taken as the escaped character. An escaped
        // quote, backslash or slash falls through the cases below and stands for itself.
        if (c == L'\\' && i + 2 < json_.size()) {
            c = json_[++i];
            if (c == L'n') {
                c = L'\n';
            } else if (c == L't') {
                c = L'\t';
            } else if (c == L'u' && i + 4 < json_.size()) {
                // One UTF-16 unit, as a script's string holds it: a lone surrogate stays one.
                c = static_cast<wchar_t>(std::wcstoul(json_.substr(i + 1, 4).c_str(), nullptr, 16));
                i += 4;
            }
        }
        plain += c;
    }
    return give_string(plain, text);
}

HRESULT STDMETHODCALLTYPE FakeContentLoadingArgs::get_IsErrorPage(BOOL* value) {
    QUIVO_RECORD(ICoreWebView2ContentLoadingEventArgs, get_IsErrorPage);
    return give_value(FALSE, value);
}

HRESULT STDMETHODCALLTYPE FakeContentLoadingArgs::get_NavigationId(UINT64* id) {
    QUIVO_RECORD(ICoreWebView2ContentLoadingEventArgs, get_NavigationId);
    return give_value(id_, id);
}

HRESULT STDMETHODCALLTYPE FakeNavigationCompletedArgs::get_IsSuccess(BOOL* value) {
    QUIVO_RECORD(ICoreWebView2NavigationCompletedEventArgs, get_IsSuccess);
    return give_value(success_, value);
}

HRESULT STDMETHODCALLTYPE
FakeNavigationCompletedArgs::get_WebErrorStatus(COREWEBVIEW2_WEB_ERROR_STATUS* status) {
    QUIVO_RECORD(ICoreWebView2NavigationCompletedEventArgs, get_WebErrorStatus);
    return give_value(success_ ? COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN : status_, status);
}

HRESULT STDMETHODCALLTYPE FakeNavigationCompletedArgs::get_NavigationId(UINT64* id) {
    QUIVO_RECORD(ICoreWebView2NavigationCompletedEventArgs, get_NavigationId);
    return give_value(id_, id);
}

HRESULT STDMETHODCALLTYPE FakeNavigationCompletedArgs::get_HttpStatusCode(int* status) {
    QUIVO_RECORD(ICoreWebView2NavigationCompletedEventArgs2, get_HttpStatusCode);
    // A failed navigation has no HTTP response behind it, hence 0.
    return give_value(success_ ? 200 : 0, status);
}

}  // namespace quivo::test_runtime
