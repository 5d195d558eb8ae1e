// What the stand-in's COM objects share: QueryInterface over an interface chain that the
// configuration may cut, a reference holder, and lists of event handlers.
#pragma once

#include <utility>
#include <vector>

#include "runtime_state.h"
#include "win/com/com_object.h"

namespace quivo::test_runtime {

// ---- COM object base: QueryInterface over an interface chain

struct InterfaceEntry {
    IID iid;
    const char* name;
};
#define QUIVO_INTERFACE(I)                  \
    ::quivo::test_runtime::InterfaceEntry { \
        __uuidof(I), #I                     \
    }

// The shell's own base, answering only for the listed interfaces of the chain and refusing
// those the configuration leaves out.
template <class Interface>
class ComObject : public win::ComObject<Interface> {
  protected:
    ~ComObject() override = default;
    // Every interface of the chain this object answers to.
    virtual std::vector<InterfaceEntry> interfaces() const = 0;

    void* find_interface(REFIID iid) override {
        if (iid == __uuidof(IUnknown)) {
            return static_cast<IUnknown*>(static_cast<Interface*>(this));
        }
        for (const auto& entry : interfaces()) {
            if (iid == entry.iid) {
                return Runtime::get().omitted(entry.name) ? nullptr : static_cast<Interface*>(this);
            }
        }
        return nullptr;
    }
};

// Adopts a new object (reference count 1) into a ComPtr-like holder.
template <class T>
class Ref {
  public:
    Ref() = default;
    explicit Ref(T* adopted) : object_(adopted) {}
    static Ref share(T* object) {
        if (object) {
            object->AddRef();
        }
        return Ref(object);
    }
    Ref(const Ref& other) : object_(other.object_) {
        if (object_)
            object_->AddRef();
    }
    Ref& operator=(Ref other) {
        std::swap(object_, other.object_);
        return *this;
    }
    ~Ref() {
        if (object_)
            object_->Release();
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Hands out a new reference, as an out-parameter wants it.
    template <class U>
    HRESULT give(U** out) const {
        if (out == nullptr)
            return E_POINTER;
        *out = object_;
        if (object_)
            object_->AddRef();
        return S_OK;
    }

  private:
    T* object_ = nullptr;
};

// ---- Event handler lists

template <class Handler>
class HandlerList {
  public:
    HRESULT add(Handler* handler, EventRegistrationToken* token) {
        if (handler == nullptr || token == nullptr) {
            return E_POINTER;
        }
        token->value = ++last_token_;
        handlers_.emplace_back(token->value, Ref<Handler>::share(handler));
        return S_OK;
    }
    // Whether the token was registered.
    bool remove(EventRegistrationToken token) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if (it->first == token.value) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    template <class... Args>
    void invoke(Args... args) {
        auto copy = handlers_;  // a handler may remove itself
        for (auto& [token, handler] : copy) {
            handler->Invoke(args...);
        }
    }
    bool empty() const { return handlers_.empty(); }

  private:
    inline static INT64 last_token_ = 0;
    std::vector<std::pair<INT64, Ref<Handler>>> handlers_;
};

}  // namespace quivo::test_runtime
