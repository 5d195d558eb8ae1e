#include "win/base/com_apartment.h"

#include <ole2.h>

#include <utility>

namespace quivo::win {

ComApartment::ComApartment(Kind kind)
    : kind_(kind),
      result_(kind == Kind::ole ? OleInitialize(nullptr)
                                : CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ComApartment::ComApartment(ComApartment&& other) noexcept
    : kind_(other.kind_), result_(std::exchange(other.result_, E_UNEXPECTED)) {}

ComApartment& ComApartment::operator=(ComApartment&& other) noexcept {
    if (this != &other) {
        end();
        kind_ = other.kind_;
        result_ = std::exchange(other.result_, E_UNEXPECTED);
    }
    return *this;
}

ComApartment::~ComApartment() {
    end();
}

void ComApartment::end() noexcept {
    // Every successful initialisation, S_FALSE included, is undone once.
    if (SUCCEEDED(std::exchange(result_, E_UNEXPECTED))) {
        if (kind_ == Kind::ole) {
            OleUninitialize();
        } else {
            CoUninitialize();
        }
    }
}

}  // namespace quivo::win
