#include "win/hookup/held_web_resource_request.h"

#include "win/hookup/web_resource_interception.h"

namespace quivo::win {

HRESULT HeldWebResourceRequest::hold(ICoreWebView2WebResourceRequestedEventArgs& args,
                                     Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                                     std::unique_ptr<HeldCall>& held) {
    std::unique_ptr<HeldWebResourceRequest> request(new HeldWebResourceRequest);
    if (const HRESULT deferred = args.GetDeferral(&request->deferral_); FAILED(deferred)) {
        return deferred;
    }
    request->args_ = &args;
    request->environment_ = std::move(environment);
    held = std::move(request);
    return S_OK;
}

HeldWebResourceRequest::~HeldWebResourceRequest() {
    // Completing without a response would send the request on to the network: without one
    // the request stays open instead.
    if (!environment_ || !deferral_) {
        return;
    }
    auto response = create_web_resource_response(*environment_.Get(), bad_request_answer());
    if (response && SUCCEEDED(args_->put_Response(response.value().Get()))) {
        deferral_->Complete();
    }
}

}  // namespace quivo::win
