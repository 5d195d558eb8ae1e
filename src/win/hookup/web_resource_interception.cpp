#include "win/hookup/web_resource_interception.h"

#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "win/base/runtime_text.h"
#include "win/base/system_function.h"
#include "win/base/wide_text.h"
#include "win/com/com_handler.h"
#include "win/com/offered_interface.h"

namespace quivo::win {

using Microsoft::WRL::ComPtr;

namespace {

// An answer's body as a stream; looked up at the first answer.
constinit const SystemFunction<decltype(&SHCreateMemStream)> memory_stream_function{
    L"shlwapi.dll", "SHCreateMemStream"};

Result<HeaderList> read_headers(ICoreWebView2WebResourceRequest& request) {
    ComPtr<ICoreWebView2HttpRequestHeaders> headers;
    QUIVO_TRY(check_hresult(request.get_Headers(&headers)));
    HeaderList list;
    if (!headers) {
        return list;
    }
    ComPtr<ICoreWebView2HttpHeadersCollectionIterator> iterator;
    QUIVO_TRY(check_hresult(headers->GetIterator(&iterator)));
    if (!iterator) {
        return list;
    }
    BOOL has_current = FALSE;
    QUIVO_TRY(check_hresult(iterator->get_HasCurrentHeader(&has_current)));
    while (has_current) {
        LPWSTR name = nullptr;
        LPWSTR value = nullptr;
        const HRESULT got = iterator->GetCurrentHeader(&name, &value);
        const RuntimeText owned_name(name);
        const RuntimeText owned_value(value);
        QUIVO_TRY(check_hresult(got));
        std::string header_name = owned_name ? QUIVO_TRY(to_utf8(owned_name.get())) : std::string();
        std::string header_value =
            owned_value ? QUIVO_TRY(to_utf8(owned_value.get())) : std::string();
        list.emplace_back(std::move(header_name), std::move(header_value));
        QUIVO_TRY(check_hresult(iterator->MoveNext(&has_current)));
    }
    return list;
}

// What reading a body does past its limit.
enum class PastLimit {
    refuse,  // gives none: the body is larger than the scheme reads
    cut,     // gives the first `limit` bytes; the rest stays unread
};

// Reads the stream to its end, or stops as soon as it is known to hold more than `limit` bytes
// (by the size it announces or by what was read): then gives none, or the first `limit` bytes
// when cut. Read answers S_FALSE (or nothing read) at the end.
Result<std::optional<std::vector<std::uint8_t>>> read_body(ICoreWebView2WebResourceRequest& request,
                                                           std::uint64_t limit,
                                                           PastLimit past = PastLimit::refuse) {
    ComPtr<IStream> content;
    QUIVO_TRY(check_hresult(request.get_Content(&content)));
    std::vector<std::uint8_t> body;
    if (!content) {
        return std::optional(std::move(body));
    }
    STATSTG status{};
    if (SUCCEEDED(content->Stat(&status, STATFLAG_NONAME))) {
        if (status.cbSize.QuadPart > limit && past == PastLimit::refuse) {
            return std::optional<std::vector<std::uint8_t>>();
        }
        body.reserve(
            static_cast<std::size_t>(std::min<std::uint64_t>(status.cbSize.QuadPart, limit)));
    }
    std::uint8_t chunk[16 * 1024];
    // Cut: never past the limit. Refused: one byte past it tells a longer body.
    const std::uint64_t most = past == PastLimit::cut ? limit : limit + 1;
    for (;;) {
        const ULONG wanted =
            static_cast<ULONG>(std::min<std::uint64_t>(sizeof chunk, most - body.size()));
        ULONG read = 0;
        const HRESULT got = wanted == 0 ? S_FALSE : content->Read(chunk, wanted, &read);
        QUIVO_TRY(check_hresult(got));
        if (read > wanted || body.size() + read > limit) {
            return std::optional<std::vector<std::uint8_t>>();
        }
        body.insert(body.end(), chunk, chunk + read);
        if (got != S_OK || read == 0) {
            return std::optional(std::move(body));
        }
    }
}

// Sets the 400 answer of bad_request_answer() on the event, made here without anything that
// could run out of memory on our side. A runtime that fails to create it once may manage on a
// second try; after that there is nothing left to answer with.
HRESULT put_bad_request(ICoreWebView2Environment& environment,
                        ICoreWebView2WebResourceRequestedEventArgs& args) noexcept {
    HRESULT result = E_FAIL;
    for (int attempt = 0; attempt < 2; ++attempt) {
        ComPtr<ICoreWebView2WebResourceResponse> response;
        result =
            environment.CreateWebResourceResponse(nullptr, 400, L"Bad Request", L"", &response);
        if (SUCCEEDED(result) && response) {
            result = args.put_Response(response.Get());
            if (SUCCEEDED(result)) {
                return S_OK;
            }
        }
    }
    return FAILED(result) ? result : E_FAIL;
}

// Sets `answer` on the event, or the 400 answer when the runtime refuses it or memory runs out
// on the way. Every path ends in a response set on the event: an event left without one would
// send the request on to the network, to whatever answers the address there.
HRESULT put_answer(ICoreWebView2Environment& environment,
                   ICoreWebView2WebResourceRequestedEventArgs& args,
                   const WebResourceAnswer& answer) noexcept {
    try {
        if (auto response = create_web_resource_response(environment, answer)) {
            if (SUCCEEDED(args.put_Response(response.value().Get()))) {
                return S_OK;
            }
        }
    } catch (...) {
        // Memory ran out while the response was made.
    }
    return put_bad_request(environment, args);
}

// The answer to a request of `scheme`: the scheme's answer from the head alone when it has one
// (the body is then never read: the runtime's stream is left untouched), else with the body, cut
// at the bound of the step the head gave; a scheme without a head step gets its handler's answer,
// 413 for a body larger than it reads; a request that cannot be read gets 400.
WebResourceAnswer scheme_answer(const HostRouter& schemes, const HostRouter::Scheme& scheme,
                                ICoreWebView2WebResourceRequest& request, std::string address) {
    auto read = read_web_resource_request(request, std::move(address), RequestBodyUse::ignored);
    if (!read || !read.value()) {
        return bad_request_answer();
    }
    HttpRequest& head = *read.value();
    HostRouter::HeadDecision decided = schemes.answer_head(scheme, head);
    if (decided.answer) {
        return std::move(*decided.answer);
    }
    if (decided.body) {
        // A longer body than the step takes is told apart by its length, not read whole.
        auto body =
            read_body(request, HostRouter::body_bytes_to_read(*decided.body), PastLimit::cut);
        if (!body || !body.value()) {
            return bad_request_answer();
        }
        head.body = std::move(*body.value());
        return HostRouter::answer_body(*decided.body, head);
    }
    if (scheme.body == RequestBodyUse::read) {
        auto body = read_body(request, kMaxBridgePayloadBytes);
        if (!body) {
            return bad_request_answer();
        }
        if (!body.value()) {
            return payload_too_large_answer();
        }
        head.body = std::move(*body.value());
    }
    return schemes.answer(scheme, std::move(head));
}

}  // namespace

Result<std::optional<HttpRequest>> read_web_resource_request(
    ICoreWebView2WebResourceRequest& request, std::string address, RequestBodyUse body_use) {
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
    if (body_use == RequestBodyUse::ignored) {
        return std::optional(std::move(read));
    }
    auto body = read_body(request, kMaxBridgePayloadBytes);
    if (!body) {
        return body.error();
    }
    if (!body.value()) {
        return std::optional<HttpRequest>();
    }
    read.body = std::move(*body.value());
    return std::optional(std::move(read));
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
        QUIVO_TRY(memory_stream_function.required());
        *content.ReleaseAndGetAddressOf() =
            memory_stream_function(answer.body.data(), static_cast<UINT>(answer.body.size()));
        if (!content) {
            return hresult_error(E_OUTOFMEMORY);
        }
    }
    const std::wstring reason = QUIVO_TRY(to_wide(answer.reason));
    const std::wstring header_block = QUIVO_TRY(to_wide(answer.header_block));
    ComPtr<ICoreWebView2WebResourceResponse> response;
    QUIVO_TRY(check_hresult(environment.CreateWebResourceResponse(
        content.Get(), answer.status, reason.c_str(), header_block.c_str(), &response)));
    if (!response) {
        return hresult_error(E_POINTER);
    }
    return response;
}

HRESULT answer_web_resource_request(const HostRouter& schemes,
                                    ICoreWebView2Environment& environment,
                                    ICoreWebView2WebResourceRequestedEventArgs& args,
                                    const WithheldRequestKeeper& keep) noexcept {
    try {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        if (FAILED(args.get_Request(&request)) || !request) {
            return put_bad_request(environment, args);
        }
        auto address = read_runtime_text([&](LPWSTR* text) { return request->get_Uri(text); });
        if (!address) {
            return put_bad_request(environment, args);
        }
        const HostRouter::Scheme* scheme = schemes.scheme_for(address.value());
        if (scheme == nullptr) {
            return S_OK;
        }
        const WebResourceAnswer answer =
            scheme_answer(schemes, *scheme, *request.Get(), std::move(address).value());
        if (answer.withheld) {
            // Unanswered, the request would go on to the network: it is kept open instead, or
            // answered at once when no more can be kept.
            if (keep && SUCCEEDED(keep(args))) {
                return S_OK;
            }
            return put_bad_request(environment, args);
        }
        return put_answer(environment, args, answer);
    } catch (...) {
        // Memory ran out, or a handler failed, after the request was found to be ours (an
        // address that cannot even be read counts as ours): it must not reach the network.
        return put_bad_request(environment, args);
    }
}

Status intercept_web_resource_requests(ICoreWebView2& web_view,
                                       ComPtr<ICoreWebView2Environment> environment,
                                       std::shared_ptr<const HostRouter> schemes,
                                       EventRevokers& registrations, WithheldRequestKeeper keep) {
    // Older runtimes lack the variant with request sources; their filters see documents only.
    const ComPtr<ICoreWebView2_22> with_source_kinds = offered<ICoreWebView2_22>(&web_view);
    for (const std::string& pattern : schemes->filter_patterns()) {
        const std::wstring wide_pattern = QUIVO_TRY(to_wide(pattern));
        QUIVO_TRY(check_hresult(
            with_source_kinds
                ? with_source_kinds->AddWebResourceRequestedFilterWithRequestSourceKinds(
                      wide_pattern.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL,
                      COREWEBVIEW2_WEB_RESOURCE_REQUEST_SOURCE_KINDS_ALL)
                : web_view.AddWebResourceRequestedFilter(wide_pattern.c_str(),
                                                         COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL)));
    }

    return registrations.on(web_view, &ICoreWebView2::add_WebResourceRequested,
                            &ICoreWebView2::remove_WebResourceRequested,
                            [schemes, environment, keep](
                                ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
                                if (args == nullptr) {
                                    return E_INVALIDARG;
                                }
                                return answer_web_resource_request(*schemes, *environment.Get(),
                                                                   *args, keep);
                            });
}

}  // namespace quivo::win
