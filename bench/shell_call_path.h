// One page-bridge call the way the shell's web view interception answers it: the host router
// finds the call scheme, answers from the head alone or lets it through, the body is read, and
// the call is answered with it, converted for the runtime. The bridge benchmarks measure this
// path, not the dispatcher alone, so that what the router and the head step add is counted.
#pragma once

#include <string>
#include <string_view>

#include "bench_bridge.h"
#include "core/config/product_identity.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/shell_schemes.h"
#include "small_call.h"

namespace quivo::bench {

// The call scheme's address of event:emit as the web view gives it, before the router
// rewrites it.
inline const std::string kEmitAddress =
    "http://" + std::string(kBridgeWord) + ".localhost/event%3Aemit";

struct ShellCallPath {
    Bridge bridge;
    HostRouter router = shell_host_router(
        ContentHandler(embedded_content(), ContentSettings{}), false,
        [this](const HttpRequest& request) {
            return bridge.dispatcher->answer_http(request, kLocalCaller);
        },
        [this](const HttpRequest& head) {
            return bridge.dispatcher->answer_http_head(head, kLocalCaller);
        });

    // `request` as the interception holds it once read: its address as the web view gave it,
    // its body in place already (the interception reads it only once the head is let through;
    // the bench's is within the bound).
    WebResourceAnswer answer(HttpRequest& request) const {
        const HostRouter::Scheme* scheme = router.scheme_for(request.address);
        HostRouter::HeadDecision decided = router.answer_head(*scheme, request);
        if (decided.answer) {
            return std::move(*decided.answer);
        }
        if (!decided.body || HostRouter::body_bytes_to_read(*decided.body) < request.body.size()) {
            return bad_request_answer();
        }
        return HostRouter::answer_body(*decided.body, request);
    }
};

// A small call's request as the web view gives it.
inline HttpRequest intercepted_emit_request(std::string_view body) {
    HttpRequest request = emit_request(body);
    request.address = kEmitAddress;
    return request;
}

}  // namespace quivo::bench
