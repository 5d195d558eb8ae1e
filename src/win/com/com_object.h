// The base of every COM object the shell implements (event and completion handlers, the drop
// target, the environment options): an atomic reference count, QueryInterface over IUnknown and
// the listed interfaces, and make_com, which hands the first reference to a ComPtr.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <atomic>
#include <new>
#include <utility>

namespace quivo::win {

// QueryInterface's answer once the object has looked `found` up (null when it lacks the
// interface): out of line, so each of the shell's COM classes carries only the look-up.
HRESULT hand_out_interface(void* found, void** object);

template <class First, class... Rest>
class ComObject : public First, public Rest... {
  public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        return hand_out_interface(find_interface(iid), object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return references_.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = references_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }

  protected:
    // A new object holds one reference, which make_com adopts.
    ComObject() = default;
    virtual ~ComObject() = default;

    // The object as `iid`, or null. IUnknown is the first interface's; an object whose
    // interfaces extend older ones overrides this to answer for those as well.
    virtual void* find_interface(REFIID iid) {
        if (iid == __uuidof(IUnknown)) {
            return static_cast<IUnknown*>(static_cast<First*>(this));
        }
        if (iid == __uuidof(First)) {
            return static_cast<First*>(this);
        }
        void* found = nullptr;
        (void)(((iid == __uuidof(Rest)) && (found = static_cast<Rest*>(this), true)) || ...);
        return found;
    }

  private:
    std::atomic<ULONG> references_{1};
};

// A new T holding its first reference; null when memory runs out. MinGW's ComPtr::Attach takes
// a reference of its own, so the new object's reference is handed over through the address.
template <class T, class... Args>
Microsoft::WRL::ComPtr<T> make_com(Args&&... args) {
    Microsoft::WRL::ComPtr<T> object;
    try {
        *object.ReleaseAndGetAddressOf() = new (std::nothrow) T(std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
        object.Reset();
    }
    return object;
}

}  // namespace quivo::win
