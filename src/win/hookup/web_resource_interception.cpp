#include "win/hookup/web_resource_interception.h"

#include <shlwapi.h>

#include <string>
#include <utility>
#include <vector>

#include "win/base/com_handler.h"
#include "win/base/runtime_text.h"
#include "win/base/wide_text.h"

namespace quivo::win {

using Microsoft::WRL::ComPtr;

namespace {

Result<HeaderList> read_headers(ICoreWebView2WebResourceRequest& request) {
    ComPtr<ICoreWebView2HttpRequestHeaders> headers;
    if (const HRESULT got = request.get_Headers(&headers); FAILED(got)) {
        return hresult_error(got);
    }
    HeaderList list;
    if (!headers) {
        return list;
    }
    ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
    if (const HRESULT got = headers->GetIterator(&iterator); FAILED(got)) {
        return hresult_error(got);
    }
    if (!iterator) {
        return list;
    }
    BOOL has_current = FALSE;
    if (const HRESULT got = iterator->get_HasCurrentHeader(&has_current); FAILED(got)) {
        return hresult_error(got);
    }
    while (has_current) {
        LPWSTR name = nullptr;
        LPWSTR value = nullptr;
        const HRESULT got = iterator->GetCurrentHeader(&name, &value);
        const RuntimeText owned_name(name);
        const RuntimeText owned_value(value);
        if (FAILED(got)) {
            return hresult_error(got);
        }
        list.emplace_back(owned_name ? to_utf8(owned_name.get()) : std::string(),
                          owned_value ? to_utf8(owned_value.get()) : std::string());
        if (const HRESULT moved = iterator->MoveNext(&has_current); FAILED(moved)) {
            return hresult_error(moved);
        }
    }
    return list;
}

// Reads the stream to its end. Read answers S_FALSE (or nothing read) at the end.
Result<std::vector<std::uint8_t>> read_body(ICoreWebView2WebResourceRequest& request) {
    ComPtr<IStream> content;
    if (const HRESULT got = request.get_Content(&content); FAILED(got)) {
        return hresult_error(got);
    }
    std::vector<std::uint8_t> body;
    if (!content) {
        return body;
    }
    STATSTG status{};
    if (SUCCEEDED(content->Stat(&status, STATFLAG_NONAME)) &&
        status.cbSize.QuadPart < (ULONGLONG{1} << 32)) {
        body.reserve(static_cast<std::size_t>(status.cbSize.QuadPart));
    }
    std::uint8_t chunk[16 * 1024];
    for (;;) {
        ULONG read = 0;
        const HRESULT got = content->Read(chunk, sizeof chunk, &read);
        if (FAILED(got)) {
            return hresult_error(got);
        }
        body.insert(body.end(), chunk, chunk + read);
        if (got != S_OK || read == 0) {
            return body;
        }
    }
}

HRESULT put_bad_request(ICoreWebView2Environment& environment,
                        ICoreWebView2WebResourceRequestedEventArgs& args) {
    auto response = create_web_resource_response(environment, bad_request_answer());
    if (!response) {
        return response.error().code();
    }
    return args.put_Response(response.value().Get());
}

}  // namespace

Result<HttpRequest> read_web_resource_request(ICoreWebView2WebResourceRequest& request,
                                              std::string address) {
    HttpRequest read;
    read.address = std::move(address);
    auto method = read_runtime_text([&](LPWSTR* text) { return request.get_Method(text); });
    if (!method) {
        return method.error();
    }
    read.method = std::move(method).value();
    auto headers = read_headers(request);
    if (!headers) {
        return headers.error();
    }
    read.headers = std::move(headers).value();
    auto body = read_body(request);
    if (!body) {
        return body.error();
    }
    read.body = std::move(body).value();
    return read;
}

Result<ComPtr<ICoreWebView2WebResourceResponse>> create_web_resource_response(
    ICoreWebView2Environment& environment, const WebResourceAnswer& answer) {
    ComPtr<IStream> content;
    if (!answer.body.empty()) {
        if (!answer_body_fits(answer.body.size())) {
            return Error::message("an answer body of 4 GiB or more");
        }
        // The new stream's one reference is handed over through the address: MinGW's
        // ComPtr::Attach would add a second one and keep every answer's copy alive.
        *content.ReleaseAndGetAddressOf() =
            SHCreateMemStream(answer.body.data(), static_cast<UINT>(answer.body.size()));
        if (!content) {
            return hresult_error(E_OUTOFMEMORY);
        }
    }
    ComPtr<ICoreWebView2WebResourceResponse> response;
    const HRESULT created = environment.CreateWebResourceResponse(
        content.Get(), answer.status, to_wide(answer.reason).c_str(),
        to_wide(answer.header_block).c_str(), &response);
    if (FAILED(created)) {
        return hresult_error(created);
    }
    if (!response) {
        return hresult_error(E_POINTER);
    }
    return response;
}

HRESULT answer_web_resource_request(const SchemeRouter& schemes,
                                    ICoreWebView2Environment& environment,
                                    ICoreWebView2WebResourceRequestedEventArgs& args,
                                    const WithheldRequestKeeper& keep) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args.get_Request(&request)) || !request) {
        return put_bad_request(environment, args);
    }
    auto address = read_runtime_text([&](LPWSTR* text) { return request->get_Uri(text); });
    if (!address) {
        return put_bad_request(environment, args);
    }
    const SchemeRouter::Scheme* scheme = schemes.scheme_for(address.value());
    if (scheme == nullptr) {
        return S_OK;
    }
    auto read = read_web_resource_request(*request.Get(), std::move(address).value());
    if (!read) {
        return put_bad_request(environment, args);
    }
    const WebResourceAnswer answer = schemes.answer(*scheme, std::move(read).value());
    if (answer.withheld) {
        // Unanswered, the request would go on to the network: it is kept open instead.
        if (keep && SUCCEEDED(keep(args))) {
            return S_OK;
        }
        return put_bad_request(environment, args);
    }
    auto response = create_web_resource_response(environment, answer);
    if (!response) {
        return put_bad_request(environment, args);
    }
    return args.put_Response(response.value().Get());
}

Status intercept_web_resource_requests(ICoreWebView2& web_view,
                                       ComPtr<ICoreWebView2Environment> environment,
                                       std::shared_ptr<const SchemeRouter> schemes,
                                       WithheldRequestKeeper keep) {
    // Older runtimes lack the variant with request sources; their filters see documents only.
    ComPtr<ICoreWebView2_22> with_source_kinds;
    if (FAILED(ComPtr<ICoreWebView2>(&web_view).As(&with_source_kinds))) {
        with_source_kinds.Reset();
    }
    for (const std::string& pattern : schemes->filter_patterns()) {
        const std::wstring wide_pattern = to_wide(pattern);
        const HRESULT added =
            with_source_kinds
                ? with_source_kinds->AddWebResourceRequestedFilterWithRequestSourceKinds(
                      wide_pattern.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
                : web_view.AddWebResourceRequestedFilter(wide_pattern.c_str(),
                                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
        if (FAILED(added)) {
            return hresult_error(added);
        }
    }

    auto handler = ComHandler<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                              ICoreWebView2WebResourceRequestedEventArgs*>::
        create([schemes, environment, keep](ICoreWebView2*,
                                            ICoreWebView2WebResourceRequestedEventArgs* args) {
            if (args == nullptr) {
                return E_INVALIDARG;
            }
            return answer_web_resource_request(*schemes, *environment.Get(), *args, keep);
        });
    if (!handler) {
        return hresult_error(E_OUTOFMEMORY);
    }
    EventRegistrationToken token{};
    return check_hresult(web_view.add_WebResourceRequested(handler.Get(), &token));
}

}  // namespace quivo::win
