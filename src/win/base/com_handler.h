// Our completion and event handler objects for the web view runtime: one small COM object per
// handler, answering QueryInterface for IUnknown and its own interface, counting references
// atomically and running a callable in Invoke. No exception leaves Invoke: the caller is the
// runtime.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <atomic>
#include <exception>
#include <functional>
#include <new>
#include <utility>

namespace quivo::win {

template <class Interface, class... Args>
class ComHandler final : public Interface {
  public:
    using Body = std::function<HRESULT(Args...)>;

    // A new handler holding `body`; null when memory runs out.
    static Microsoft::WRL::ComPtr<Interface> create(Body body) {
        Microsoft::WRL::ComPtr<Interface> handler;
        // MinGW's ComPtr::Attach takes a reference of its own; the new object's first reference
        // is handed over through the address instead.
        *handler.ReleaseAndGetAddressOf() = new (std::nothrow) ComHandler(std::move(body));
        return handler;
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (iid == __uuidof(IUnknown) || iid == __uuidof(Interface)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            delete this;
        }
        return left;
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
    explicit ComHandler(Body body) : body_(std::move(body)) {}
    ~ComHandler() = default;

    std::atomic<ULONG> references_{1};
    Body body_;
};

}  // namespace quivo::win
