#include "win/com/com_object.h"

namespace quivo::win {

HRESULT hand_out_interface(void* found, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = found;
    if (found == nullptr) {
        return E_NOINTERFACE;
    }
    // Every interface of the object shares its one count.
    static_cast<IUnknown*>(found)->AddRef();
    return S_OK;
}

}  // namespace quivo::win
