// COM on the calling thread for as long as an owner needs it: CoInitializeEx (a single-threaded
// apartment) or OleInitialize (drag and drop needs OLE, not only COM), undone in the destructor
// when it succeeded. A thread already in an apartment of the same kind counts as success; the
// result is kept as a value for the owner to check or, where a step works without COM, to pass
// over.
#pragma once

#include <windows.h>

#include "win/base/system_error.h"

namespace quivo::win {

class ComApartment {
  public:
    enum class Kind { com, ole };

    // Not initialised: reports E_UNEXPECTED and undoes nothing.
    ComApartment() = default;
    // Initialises the calling thread's single-threaded apartment, with OLE for Kind::ole.
    explicit ComApartment(Kind kind);
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

    // Success when the thread is in the apartment, the system's error otherwise.
    Status status() const { return check_hresult(result_); }

  private:
    Kind kind_ = Kind::com;
    HRESULT result_ = E_UNEXPECTED;
};

}  // namespace quivo::win
