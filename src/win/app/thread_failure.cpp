// How std::mutex and std::thread report a failed lock or thread start in quivo.exe. The library's
// own helper throws std::system_error, whose text lives in the library's old reference-counted
// string (see standard_library_failures.cpp); this one throws a type of ours that every handler of
// std::exception catches, with the failure's error number left out. A file of its own because the
// test programs link the library's std::system_error for their own uses, and with it its helper.
#include <bits/functexcept.h>
#include <exception>

namespace {

class ThreadFailure final : public std::exception {
  public:
    const char* what() const noexcept override { return "a thread or lock operation failed"; }
};

}  // namespace

namespace std {

void __throw_system_error(int) {
    throw ThreadFailure();
}

}  // namespace std
