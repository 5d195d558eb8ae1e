// Requests of the call scheme that carry no key or the wrong one: neither answered nor let go to
// the network. Each is kept open with the runtime's deferral until its document goes away, and
// then closed with the bodiless 400 answer, which no page reads any more. Once the bound is
// reached no more are held: a further one is refused, and its caller answers it at once.
#pragma once

#include <wrl/client.h>

#include "core/bridge/held_requests.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

class HeldWebResourceRequests {
  public:
    HeldWebResourceRequests();
    ~HeldWebResourceRequests();
    HeldWebResourceRequests(const HeldWebResourceRequests&) = delete;
    HeldWebResourceRequests& operator=(const HeldWebResourceRequests&) = delete;

    // Where the closing answers are made.
    void set_environment(Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment) {
        environment_ = std::move(environment);
    }

    // Keeps `args` open for `document`; fails, holding nothing, at the bound.
    HRESULT hold(ICoreWebView2WebResourceRequestedEventArgs& args, DocumentId document);

    // Closes every request held for another document than `current`.
    void release_all_but(DocumentId current);

    std::size_t size() const { return held_.size(); }

  private:
    struct Held {
        Microsoft::WRL::ComPtr<ICoreWebView2WebResourceRequestedEventArgs> args;
        Microsoft::WRL::ComPtr<ICoreWebView2Deferral> deferral;
    };
    void close(Held& held);

    Microsoft::WRL::ComPtr<ICoreWebView2Environment> environment_;
    HeldRequests<Held> held_;
};

}  // namespace quivo::win
