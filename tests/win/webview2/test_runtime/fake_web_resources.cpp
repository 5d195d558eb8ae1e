/*
 * Plays the runtime's side of web requests: it gives the host a request with headers and a body,
 * then reads back the response the host built. Request headers are kept as a list, while response
 * headers stay the raw text block and are parsed anew for each lookup, so the block can be
 * reported as it was written. Both go through the same case-insensitive matching and hand out
 * iterators over copies. Bodies are streams with a position, so reading one uses it up.
 */
#include "fake_web_resources.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>
#include <cwctype>

namespace quivo::test_runtime {
namespace {

// The sizes are compared first because std::equal with three iterators reads as many characters
// from b as a has. "Content-Type" and "content-type" match.
bool same_name(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// Keeps duplicates and their order, so front() is the earliest header of that name. A null name
// gives an empty list, which spares the callers a check; it is tested first because a string view
// cannot be built from null.
HeaderList matching(const HeaderList& headers, LPCWSTR name) {
    HeaderList found;
    for (const auto& header : headers) {
        if (name && same_name(header.first, name)) {
            found.push_back(header);
        }
    }
    return found;
}

}  // namespace

HRESULT STDMETHODCALLTYPE FakeDeferral::Complete() {
    QUIVO_RECORD(ICoreWebView2Deferral, Complete);
    if (completed_) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    // Set before the callback runs, so completed() is already true inside it and a nested Complete
    // is refused. The callback thus runs at most once.
    completed_ = true;
    if (on_complete_) {
        on_complete_();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeHeaderIterator::GetCurrentHeader(LPWSTR* name, LPWSTR* value) {
    QUIVO_RECORD(ICoreWebView2HttpHeadersCollectionIterator, GetCurrentHeader);
    if (name == nullptr || value == nullptr) {
        return E_POINTER;
    }
    // Covers both an empty list and an iterator that has moved past its last header.
    if (position_ >= headers_.size()) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_INDEX);
    }
    give_string(headers_[position_].first, name);
    return give_string(headers_[position_].second, value);
}

HRESULT STDMETHODCALLTYPE FakeHeaderIterator::get_HasCurrentHeader(BOOL* hasCurrent) {
    QUIVO_RECORD(ICoreWebView2HttpHeadersCollectionIterator, get_HasCurrentHeader);
    if (hasCurrent == nullptr) {
        return E_POINTER;
    }
    *hasCurrent = position_ < headers_.size();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeHeaderIterator::MoveNext(BOOL* hasNext) {
    QUIVO_RECORD(ICoreWebView2HttpHeadersCollectionIterator, MoveNext);
    if (hasNext == nullptr) {
        return E_POINTER;
    }
    // Stops one past the end. With two headers the first call moves to 1 and reports TRUE, the
    // second moves to 2 and reports FALSE, and further calls stay at 2.
    if (position_ < headers_.size()) {
        ++position_;
    }
    *hasNext = position_ < headers_.size();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeRequestHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
    QUIVO_RECORD(ICoreWebView2HttpRequestHeaders, GetHeader, name);
    auto found = matching(headers_, name);
    if (found.empty()) {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    return give_string(found.front().second, value);
}

HRESULT STDMETHODCALLTYPE
FakeRequestHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) {
    QUIVO_RECORD(ICoreWebView2HttpRequestHeaders, GetHeaders, name);
    // The iterator owns a copy, so later SetHeader or RemoveHeader calls do not disturb it. An
    // unknown name gives an empty iterator, not the ERROR_NOT_FOUND of GetHeader.
    return Ref(new FakeHeaderIterator(matching(headers_, name))).give(value);
}

HRESULT STDMETHODCALLTYPE FakeRequestHeaders::Contains(LPCWSTR name, BOOL* value) {
    QUIVO_RECORD(ICoreWebView2HttpRequestHeaders, Contains, name);
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = !matching(headers_, name).empty();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeRequestHeaders::SetHeader(LPCWSTR name, LPCWSTR value) {
    QUIVO_RECORD(ICoreWebView2HttpRequestHeaders, SetHeader, name, value);
    if (name == nullptr || value == nullptr) {
        return E_INVALIDARG;
    }
    // Drops every duplicate, whatever its case, then adds one entry at the end. Setting ACCEPT on
    // Accept, X-A, accept leaves X-A, ACCEPT.
    std::erase_if(headers_, [&](const auto& header) { return same_name(header.first, name); });
    headers_.emplace_back(name, value);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeRequestHeaders::RemoveHeader(LPCWSTR name) {
    QUIVO_RECORD(ICoreWebView2HttpRequestHeaders, RemoveHeader, name);
    // Removing a header that is not there, or passing a null name, succeeds without a change.
    std::erase_if(headers_,
                  [&](const auto& header) { return name && same_name(header.first, name); });
    return S_OK;
}

HRESULT STDMETHODCALLTYPE
FakeRequestHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) {
    QUIVO_RECORD(ICoreWebView2HttpRequestHeaders, GetIterator);
    return Ref(new FakeHeaderIterator(headers_)).give(value);
}

// Runs when the last reference goes, so a host that still holds the stream delays this log entry.
// A body nobody read is logged with read=0.
FakeBodyStream::~FakeBodyStream() {
    Runtime::get().log("event request-body " + quoted(plan_.label) +
                       " read=" + std::to_string(handed_out_));
}

HRESULT STDMETHODCALLTYPE FakeBodyStream::Read(void* buffer, ULONG size, ULONG* read) {
    // Cleared before any check, so the failing paths report zero bytes too.
    if (read != nullptr) {
        *read = 0;
    }
    if (buffer == nullptr) {
        return STG_E_INVALIDPOINTER;
    }
    // The first read with a valid buffer goes through; the planned failure starts with the second.
    // The default S_OK is no failure, so such a plan never stops here.
    if (reads_++ > 0 && FAILED(plan_.read_failure)) {
        return plan_.read_failure;
    }
    // Cannot go below zero, since count is at most what is left. A plan of 10 bytes read in fours
    // gives 4, 4 and 2, the last with S_FALSE; one of 8 bytes gives 4 and 4 with S_OK, then 0 with
    // S_FALSE.
    const unsigned long long left = plan_.size - handed_out_;
    const ULONG count = static_cast<ULONG>(left < size ? left : size);
    std::memset(buffer, 'x', count);
    handed_out_ += count;
    if (read != nullptr) {
        *read = count;
    }
    return count < size ? S_FALSE : S_OK;
}

HRESULT STDMETHODCALLTYPE FakeBodyStream::Stat(STATSTG* status, DWORD) {
    if (status == nullptr) {
        return STG_E_INVALIDPOINTER;
    }
    // The host then cannot learn the length in advance and has to read to the end.
    if (!plan_.announced) {
        return E_NOTIMPL;
    }
    *status = STATSTG{};
    status->type = STGTY_STREAM;
    // The full size of the plan, not what remains after earlier reads.
    status->cbSize.QuadPart = plan_.size;
    return S_OK;
}

FakeRequest::FakeRequest(std::wstring uri, std::wstring method, HeaderList headers,
                         std::string body, const BodyStreamPlan& stream)
    : headers_(new FakeRequestHeaders(std::move(headers))) {
    // Fills the fields directly instead of calling put_Uri and put_Method, which are the host's
    // way in.
    Uri_ = std::move(uri);
    Method_ = std::move(method);
    // A synthetic plan wins over a body text. With neither, content_ stays null, so an empty body
    // means no stream at all.
    if (stream.synthetic) {
        BodyStreamPlan labelled = stream;
        // Taken from Uri_, because uri has been moved from by now.
        labelled.label = utf8(*Uri_);
        content_ = Ref<IStream>(new FakeBodyStream(labelled));
    } else if (!body.empty()) {
        // SHCreateMemStream copies the bytes, so the stream outlives the body parameter.
        content_ = Ref<IStream>(SHCreateMemStream(reinterpret_cast<const BYTE*>(body.data()),
                                                  static_cast<UINT>(body.size())));
    }
}

HRESULT STDMETHODCALLTYPE FakeRequest::get_Content(IStream** content) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequest, get_Content);
    return content_.give(content);
}

HRESULT STDMETHODCALLTYPE FakeRequest::put_Content(IStream* content) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequest, put_Content, content);
    content_ = Ref<IStream>::share(content);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeRequest::get_Headers(ICoreWebView2HttpRequestHeaders** headers) {
    QUIVO_RECORD(ICoreWebView2WebResourceRequest, get_Headers);
    return headers_.give(headers);
}

// Splits the block into lines ending in LF or CRLF and skips those without a colon: "A:
// 1\r\nbad\nB:2" gives A=1 and B=2. As it works on the current block, appended headers are found
// as well.
HeaderList FakeResponseHeaders::parsed() const {
    HeaderList headers;
    std::size_t start = 0;
    while (start < block_.size()) {
        auto end = block_.find(L'\n', start);
        std::wstring line = block_.substr(start, end == block_.npos ? block_.npos : end - start);
        if (!line.empty() && line.back() == L'\r') {
            line.pop_back();
        }
        auto colon = line.find(L':');
        if (colon != line.npos) {
            // Only the first colon separates, so "X: a:b" has the value "a:b".
            auto value = line.substr(colon + 1);
            // Removes leading spaces only. For a blank value the search returns npos, and the
            // erase then clears the whole string.
            value.erase(0, value.find_first_not_of(L' '));
            headers.emplace_back(line.substr(0, colon), value);
        }
        // The last line may lack a newline. Without this exit, npos + 1 would wrap to 0 and the
        // loop would start over forever.
        if (end == block_.npos) {
            break;
        }
        start = end + 1;
    }
    return headers;
}

std::wstring FakeResponseHeaders::first(LPCWSTR name) const {
    auto found = matching(parsed(), name);
    return found.empty() ? std::wstring() : found.front().second;
}

HRESULT STDMETHODCALLTYPE FakeResponseHeaders::AppendHeader(LPCWSTR name, LPCWSTR value) {
    QUIVO_RECORD(ICoreWebView2HttpResponseHeaders, AppendHeader, name, value);
    if (name == nullptr || value == nullptr) {
        return E_INVALIDARG;
    }
    // A host's block need not end in a newline; without one added, the new header would run into
    // the last value. "A: 1" plus B and 2 becomes "A: 1\nB: 2\n".
    if (!block_.empty() && block_.back() != L'\n') {
        block_ += L'\n';
    }
    block_ += std::wstring(name) + L": " + value + L"\n";
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeResponseHeaders::Contains(LPCWSTR name, BOOL* value) {
    QUIVO_RECORD(ICoreWebView2HttpResponseHeaders, Contains, name);
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = !matching(parsed(), name).empty();
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeResponseHeaders::GetHeader(LPCWSTR name, LPWSTR* value) {
    QUIVO_RECORD(ICoreWebView2HttpResponseHeaders, GetHeader, name);
    auto found = matching(parsed(), name);
    if (found.empty()) {
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    return give_string(found.front().second, value);
}

HRESULT STDMETHODCALLTYPE
FakeResponseHeaders::GetHeaders(LPCWSTR name, ICoreWebView2HttpHeadersCollectionIterator** value) {
    QUIVO_RECORD(ICoreWebView2HttpResponseHeaders, GetHeaders, name);
    return Ref(new FakeHeaderIterator(matching(parsed(), name))).give(value);
}

HRESULT STDMETHODCALLTYPE
FakeResponseHeaders::GetIterator(ICoreWebView2HttpHeadersCollectionIterator** value) {
    QUIVO_RECORD(ICoreWebView2HttpResponseHeaders, GetIterator);
    return Ref(new FakeHeaderIterator(parsed())).give(value);
}

// A null header block is replaced by an empty one, as a std::wstring cannot be built from null. A
// null reason is kept apart from an empty one, and describe shows the difference.
FakeResponse::FakeResponse(IStream* content, int status, LPCWSTR reason, LPCWSTR headers)
    : content_(Ref<IStream>::share(content)),
      headers_(new FakeResponseHeaders(headers ? headers : L"")) {
    StatusCode_ = status;
    ReasonPhrase_ = reason ? std::optional<std::wstring>(reason) : std::nullopt;
}

HRESULT STDMETHODCALLTYPE FakeResponse::get_Content(IStream** content) {
    QUIVO_RECORD(ICoreWebView2WebResourceResponse, get_Content);
    return content_.give(content);
}

HRESULT STDMETHODCALLTYPE FakeResponse::put_Content(IStream* content) {
    QUIVO_RECORD(ICoreWebView2WebResourceResponse, put_Content, content);
    content_ = Ref<IStream>::share(content);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeResponse::get_Headers(ICoreWebView2HttpResponseHeaders** headers) {
    QUIVO_RECORD(ICoreWebView2WebResourceResponse, get_Headers);
    return headers_.give(headers);
}

std::optional<std::string> FakeResponse::read_body() const {
    if (!content_) {
        return std::nullopt;
    }
    std::string body;
    char buffer[4096];
    ULONG read = 0;
    // S_FALSE counts as success, so the zero count is what ends a normal read: 5000 bytes arrive
    // as 4096, 904, 0. A failing read also ends the loop, and the bytes gathered so far are
    // returned.
    while (SUCCEEDED(content_->Read(buffer, sizeof buffer, &read)) && read > 0) {
        body.append(buffer, read);
    }
    return body;
}

// An unquoted null stands for a missing reason or stream, while an empty one prints as "".
std::string FakeResponse::describe(const std::optional<std::string>& body) const {
    return "status=" + std::to_string(StatusCode_) +
           " reason=" + (ReasonPhrase_ ? quoted(utf8(*ReasonPhrase_)) : "null") +
           " headers=" + quoted(utf8(headers_->block())) +
           " body=" + (body ? quoted(*body) : "null");
}

}  // namespace quivo::test_runtime
