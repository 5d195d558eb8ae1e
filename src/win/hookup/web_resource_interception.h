// Requests of the web view for the shell's own addresses: the runtime's request filters, and the
// handler of its WebResourceRequested event that answers them through the host router.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/hookup/host_router.h"
#include "core/hookup/web_resource_answer.h"
#include "win/base/system_error.h"
#include "win/com/event_revoker.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

// Our request as the web view raised it: method, headers in the runtime's order, the body when
// `body_use` asks for it (up to kMaxBridgePayloadBytes), and `address`, the request's address as
// the caller already read it to find its scheme, not yet rewritten. None when the body is larger
// than that, by its announced size or while it is read (it is not read further). Fails when any
// part cannot be read.
Result<std::optional<HttpRequest>> read_web_resource_request(
    ICoreWebView2WebResourceRequest& request, std::string address, RequestBodyUse body_use);

// The runtime's response for `answer`: the body as a memory stream (none when empty), the
// reason phrase and the header block as they are.
Result<Microsoft::WRL::ComPtr<ICoreWebView2WebResourceResponse>> create_web_resource_response(
    ICoreWebView2Environment& environment, const WebResourceAnswer& answer);

// Keeps open a request whose answer a handler withheld; none: such requests get the 400 answer.
using WithheldRequestKeeper = std::function<HRESULT(ICoreWebView2WebResourceRequestedEventArgs&)>;

// Answers one WebResourceRequested event: nothing for an address of no registered scheme (the
// request goes to the network), 413 for a body larger than the scheme reads, the 400 answer for
// a request that cannot be read, an answer the runtime refuses and any other failure on the way
// (memory running out included), a withheld answer to `keep`, otherwise the scheme handler's
// answer.
HRESULT answer_web_resource_request(const HostRouter& schemes,
                                    ICoreWebView2Environment& environment,
                                    ICoreWebView2WebResourceRequestedEventArgs& args,
                                    const WithheldRequestKeeper& keep = {}) noexcept;

// Adds one filter per scheme of `schemes`, for every resource context and, where the runtime
// offers it, every request source (workers too); then the WebResourceRequested handler, kept in
// `registrations`, which keeps `schemes`, `environment` and `keep` for as long as the runtime
// keeps it.
Status intercept_web_resource_requests(ICoreWebView2& web_view,
                                       Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                                       std::shared_ptr<const HostRouter> schemes,
                                       EventRevokers& registrations,
                                       WithheldRequestKeeper keep = {});

}  // namespace quivo::win
