#include "win/com/com_apartment.h"

#include <ole2.h>

namespace quivo::win {

ComApartment::ComApartment(Kind kind)
    : kind_(kind),
      result_(kind == Kind::ole ? OleInitialize(nullptr)
                                : CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ComApartment::~ComApartment() {
    // Every successful initialisation, S_FALSE included, is undone once.
    if (FAILED(result_)) {
        return;
    }
    if (kind_ == Kind::ole) {
        OleUninitialize();
    } else {
        CoUninitialize();
    }
}

}  // namespace quivo::win
