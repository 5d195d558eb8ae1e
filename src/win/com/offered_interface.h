// The one way the shell asks a COM object for an interface it may lack (a newer version of a
// runtime interface): a null pointer when the object does not offer it, never an error.
#pragma once

#include <unknwn.h>
#include <wrl/client.h>

namespace quivo::win {

template <class Interface>
Microsoft::WRL::ComPtr<Interface> offered(IUnknown* object) {
    Microsoft::WRL::ComPtr<Interface> wanted;
    if (object != nullptr && FAILED(object->QueryInterface(IID_PPV_ARGS(&wanted)))) {
        wanted.Reset();
    }
    return wanted;
}

template <class Interface, class Object>
Microsoft::WRL::ComPtr<Interface> offered(const Microsoft::WRL::ComPtr<Object>& object) {
    return offered<Interface>(object.Get());
}

}  // namespace quivo::win
