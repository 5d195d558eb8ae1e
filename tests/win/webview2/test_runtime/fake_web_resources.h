// Requests, responses, headers and deferrals of the stand-in runtime.
#pragma once

#include <string>
#include <vector>

#include "test_runtime.h"

namespace quivo::test_runtime {

using HeaderList = std::vector<std::pair<std::wstring, std::wstring>>;

// A request body the runtime makes up instead of a text: `size` bytes of "x", with the size
// announced by Stat or not, and a read that fails after the first one.
struct BodyStreamPlan {
    // While false, FakeRequest ignores the rest of the plan and uses its body text.
    bool synthetic = false;
    // Costs no memory, since Read fills the caller's buffer on demand; a plan can be far larger
    // than a real text could be.
    unsigned long long size = 0;
    // Whether Stat answers at all; when false it returns E_NOTIMPL instead of a wrong size.
    bool announced = true;
    // Any failing HRESULT switches the failure on; success codes leave the stream readable to its
    // end.
    HRESULT read_failure = S_OK;
    std::string label;  // the request's address, for the log
};

// The request body stream of a plan. It logs how much was read from it when it goes.
class FakeBodyStream final : public ComObject<IStream> {
  public:
    // Copies the plan, so the caller's plan may be a temporary.
    explicit FakeBodyStream(const BodyStreamPlan& plan) : plan_(plan) {}
    ~FakeBodyStream() override;

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override;
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }
    // The stream goes forwards only: without Seek or Clone, a host cannot rewind it or read it
    // twice, and the logged total counts each byte once.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                     ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* status, DWORD) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

  protected:
    // IStream derives from ISequentialStream, which declares Read and Write, so a host that needs
    // no more than those may ask for either.
    std::vector<InterfaceEntry> interfaces() const override {
        return {InterfaceEntry{IID_ISequentialStream, "ISequentialStream"},
                InterfaceEntry{IID_IStream, "IStream"}};
    }

  private:
    BodyStreamPlan plan_;
    unsigned long long handed_out_ = 0;
    // Counts the calls that had a valid buffer, not bytes; Read uses it to let the first one
    // through.
    int reads_ = 0;
};

// Turns the host's Complete into one call of a function. The function is kept after it has run, so
// whatever it captured lives as long as the deferral does.
class FakeDeferral final : public ComObject<ICoreWebView2Deferral> {
  public:
    explicit FakeDeferral(std::function<void()> on_complete)
        : on_complete_(std::move(on_complete)) {}
    HRESULT STDMETHODCALLTYPE Complete() override;
    bool completed() const { return completed_; }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2Deferral)};
    }

  private:
    std::function<void()> on_complete_;
    bool completed_ = false;
};

// A cursor over its own list of headers. It starts on the first header, so a host reads the
// current one before it calls MoveNext.
class FakeHeaderIterator final : public ComObject<ICoreWebView2HttpHeadersCollectionIterator> {
  public:
    explicit FakeHeaderIterator(HeaderList headers) : headers_(std::move(headers)) {}
    HRESULT STDMETHODCALLTYPE GetCurrentHeader(LPWSTR* name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_HasCurrentHeader(BOOL* hasCurrent) override;
    HRESULT STDMETHODCALLTYPE MoveNext(BOOL* hasNext) override;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2HttpHeadersCollectionIterator)};
    }

  private:
    HeaderList headers_;
    // Runs from 0 to headers_.size(); the upper end means there is no current header.
    std::size_t position_ = 0;
};

// The headers of a request, which the host may change. Names keep the case they were given in and
// are compared without it.
class FakeRequestHeaders final : public ComObject<ICoreWebView2HttpRequestHeaders> {
  public:
    explicit FakeRequestHeaders(HeaderList headers) : headers_(std::move(headers)) {}
    HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) override;
    HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
    HRESULT STDMETHODCALLTYPE SetHeader(LPCWSTR name, LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE RemoveHeader(LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) override;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2HttpRequestHeaders)};
    }

  private:
    HeaderList headers_;
};

// A request whose address, method, headers and body the host can read and alter. get_Headers gives
// out the one headers object, so edits through it apply to the request itself.
class FakeRequest final : public ComObject<ICoreWebView2WebResourceRequest> {
  public:
    // The default plan is not synthetic, so callers with a text body can leave it out.
    FakeRequest(std::wstring uri, std::wstring method, HeaderList headers, std::string body,
                const BodyStreamPlan& stream = {});
    QUIVO_STRING_PROPERTY(ICoreWebView2WebResourceRequest, Uri)
    QUIVO_STRING_PROPERTY(ICoreWebView2WebResourceRequest, Method)
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
    HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpRequestHeaders** headers) override;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2WebResourceRequest)};
    }

  private:
    // Null for a request without a body.
    Ref<IStream> content_;
    Ref<FakeRequestHeaders> headers_;
};

// Keeps the headers as text instead of a list, so block() can show the host's exact spelling,
// order and line ends, including lines that are not valid headers.
class FakeResponseHeaders final : public ComObject<ICoreWebView2HttpResponseHeaders> {
  public:
    // The block as the host passed it; appended headers come after it.
    explicit FakeResponseHeaders(std::wstring block) : block_(std::move(block)) {}
    HRESULT STDMETHODCALLTYPE AppendHeader(LPCWSTR name, LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE Contains(LPCWSTR name, BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetHeader(LPCWSTR name, LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE
    GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) override;
    HRESULT STDMETHODCALLTYPE
    GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) override;
    // A reference into this object: it shows later AppendHeader calls and must not outlive the
    // headers.
    const std::wstring& block() const { return block_; }
    // The first value of header `name` (any case), or empty.
    std::wstring first(LPCWSTR name) const;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2HttpResponseHeaders)};
    }

  private:
    HeaderList parsed() const;
    std::wstring block_;
};

// The response a host builds, with getters for the host and plain accessors for the runtime. Since
// read_body moves the stream on, a caller that needs both the body and the description should read
// once and pass the result to describe; a second read would start where the first one stopped.
class FakeResponse final : public ComObject<ICoreWebView2WebResourceResponse> {
  public:
    FakeResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers);
    HRESULT STDMETHODCALLTYPE get_Content(IStream** content) override;
    HRESULT STDMETHODCALLTYPE put_Content(IStream* content) override;
    HRESULT STDMETHODCALLTYPE get_Headers(ICoreWebView2HttpResponseHeaders** headers) override;
    // The constructor overwrites the 200 with the status it is given.
    QUIVO_PROPERTY(ICoreWebView2WebResourceResponse, StatusCode, int, 200)
    QUIVO_STRING_PROPERTY(ICoreWebView2WebResourceResponse, ReasonPhrase)

    // "status=200 reason="OK" headers="..." body="..."": what the page would receive. The body
    // is read from the stream's current position, as the runtime reads it.
    std::string describe() const { return describe(read_body()); }
    // The same with the body already read.
    std::string describe(const std::optional<std::string>& body) const;
    int status() const { return StatusCode_; }
    // Gives an empty text for a missing reason too; only describe tells the two apart.
    std::wstring reason() const { return ReasonPhrase_.value_or(L""); }
    const std::wstring& header_block() const { return headers_->block(); }
    // The body from the stream's current position; nullopt without a stream.
    std::optional<std::string> read_body() const;
    // Likewise returns an empty text both for a header that is absent and for one without a value.
    std::wstring header(LPCWSTR name) const { return headers_->first(name); }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2WebResourceResponse)};
    }

  private:
    Ref<IStream> content_;
    Ref<FakeResponseHeaders> headers_;
};

}  // namespace quivo::test_runtime
