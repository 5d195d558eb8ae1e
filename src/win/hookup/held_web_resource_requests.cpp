#include "win/hookup/held_web_resource_requests.h"

#include <limits>

#include "core/bridge/bridge_names.h"
#include "win/hookup/web_resource_interception.h"

namespace quivo::win {

HeldWebResourceRequests::HeldWebResourceRequests() : held_(kMaxHeldBridgeRequests) {}

HeldWebResourceRequests::~HeldWebResourceRequests() {
    release_all_but(std::numeric_limits<DocumentId>::max());
}

HRESULT HeldWebResourceRequests::hold(ICoreWebView2WebResourceRequestedEventArgs& args,
                                      DocumentId document) {
    // At the bound the new call is the one dropped: the caller answers it at once, while the
    // older ones stay held as long as their documents live.
    if (held_.full()) {
        return HRESULT_FROM_WIN32(ERROR_BUSY);
    }
    Held held{&args, nullptr};
    if (const HRESULT deferred = args.GetDeferral(&held.deferral); FAILED(deferred)) {
        return deferred;
    }
    held_.hold(document, std::move(held));
    return S_OK;
}

void HeldWebResourceRequests::release_all_but(DocumentId current) {
    for (Held& held : held_.release_all_but(current)) {
        close(held);
    }
}

void HeldWebResourceRequests::close(Held& held) {
    // Completing without a response would send the request on to the network: without one
    // the request stays open instead.
    if (!environment_ || !held.deferral) {
        return;
    }
    auto response = create_web_resource_response(*environment_.Get(), bad_request_answer());
    if (response && SUCCEEDED(held.args->put_Response(response.value().Get()))) {
        held.deferral->Complete();
    }
}

}  // namespace quivo::win
