// The least a COM object of the minimal hosts takes: one interface, a reference count, deleted
// when the count reaches zero. No shell code, so the hosts stay a floor for the shell's.
#pragma once

#include <windows.h>

template <class Interface>
class MinimalComObject : public Interface {
  public:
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

  protected:
    virtual ~MinimalComObject() = default;

  private:
    ULONG references_ = 1;
};
