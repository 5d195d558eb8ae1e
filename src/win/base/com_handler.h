// Our completion and event handler objects for the web view runtime: one small COM object per
// handler, answering for its own interface and running a callable in Invoke. No exception
// leaves Invoke: the caller is the runtime.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <exception>
#include <functional>
#include <new>
#include <utility>

#include "win/base/com_object.h"

namespace quivo::win {

template <class Interface, class... Args>
class ComHandler final : public ComObject<Interface> {
  public:
    using Body = std::function<HRESULT(Args...)>;

    explicit ComHandler(Body body) : body_(std::move(body)) {}

    // A new handler holding `body`; null when memory runs out.
    static Microsoft::WRL::ComPtr<Interface> create(Body body) {
        return make_com<ComHandler>(std::move(body));
    }

    HRESULT STDMETHODCALLTYPE Invoke(Args... args) override {
        try {
            return body_(args...);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_UNEXPECTED;
        }
    }

  private:
    ~ComHandler() override = default;

    Body body_;
};

template <class Invoke>
struct HandlerOf;
template <class Interface, class... Args>
struct HandlerOf<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
    using Type = ComHandler<Interface, Args...>;
};

// A new handler of `Interface` whose Invoke runs `body`, its arguments those of the interface's
// Invoke; null when memory runs out.
template <class Interface, class Body>
Microsoft::WRL::ComPtr<Interface> make_handler(Body&& body) {
    return HandlerOf<decltype(&Interface::Invoke)>::Type::create(std::forward<Body>(body));
}

}  // namespace quivo::win
