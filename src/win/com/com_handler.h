// Our completion and event handler objects for the web view runtime: one small COM object per
// handler, answering for its own interface and running a callable in Invoke. No exception
// leaves Invoke: the caller is the runtime.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <exception>
#include <new>
#include <type_traits>
#include <utility>

#include "win/com/com_object.h"

namespace quivo::win {

template <class Interface, class Body, class... Args>
class ComHandlerOf;

// The interface's part, shared by every handler of it: reference count and QueryInterface. Each
// body gets a final class of its own (ComHandlerOf), whose Invoke runs it directly: a
// std::function's manager and invoker per body cost more than that small class.
template <class Interface, class... Args>
class ComHandler : public ComObject<Interface> {
  public:
    // A new handler holding `body`; null when memory runs out.
    template <class Body>
    static Microsoft::WRL::ComPtr<Interface> create(Body&& body) {
        return make_com<ComHandlerOf<Interface, std::decay_t<Body>, Args...>>(
            std::forward<Body>(body));
    }

  protected:
    ComHandler() = default;
    ~ComHandler() override = default;
};

template <class Interface, class Body, class... Args>
class ComHandlerOf final : public ComHandler<Interface, Args...> {
  public:
    explicit ComHandlerOf(Body body) : body_(std::move(body)) {}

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
    ~ComHandlerOf() override = default;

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
