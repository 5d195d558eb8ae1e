// A request of the call scheme that carries no key or the wrong one: neither answered nor let go
// to the network. It is kept open with the runtime's deferral for as long as this object lives
// (its document does, see core/hookup/page_documents.h), and then closed with the bodiless 400
// answer, which no page reads any more.
#pragma once

#include <wrl/client.h>

#include <memory>

#include "core/hookup/page_documents.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

class HeldWebResourceRequest final : public HeldCall {
  public:
    // Defers `args`, whose closing answer `environment` makes.
    static HRESULT hold(ICoreWebView2WebResourceRequestedEventArgs& args,
                        Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment,
                        std::unique_ptr<HeldCall>& held);
    ~HeldWebResourceRequest() override;

  private:
    HeldWebResourceRequest() = default;

    Microsoft::WRL::ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args_;
    Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral_;
    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
};

}  // namespace quivo::win
