// How the standard library's templates report a failure in quivo.exe: a container grown past its
// limit, an index out of range, a failed allocation. The templates call the library's
// std::__throw_* helpers, and the library's own helpers throw std::length_error and its kin,
// whose messages live in the library's old reference-counted string: linking them brings that
// whole string implementation (about 60 KB) into the image. These definitions replace them in
// quivo.exe only; the test programs link the library's. The failures still throw: the standard
// types that carry no message as they are, the others as one type of ours derived from
// std::exception, so every handler that catches std::exception or std::bad_alloc sees them as
// before, with the library's message.
#include <bits/functexcept.h>
#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <typeinfo>

namespace {

class StandardLibraryFailure final : public std::exception {
  public:
    // Copied into the exception without allocating: the failure may be a lack of memory.
    explicit StandardLibraryFailure(const char* message) noexcept {
        std::copy_n(message, std::min(std::strlen(message), sizeof message_ - 1), message_);
    }
    const char* what() const noexcept override { return message_; }

  private:
    char message_[160] = {};
};

}  // namespace

namespace std {

void __throw_bad_exception() {
    throw bad_exception();
}
void __throw_bad_alloc() {
    throw bad_alloc();
}
void __throw_bad_array_new_length() {
    throw bad_array_new_length();
}
void __throw_bad_cast() {
    throw bad_cast();
}
void __throw_bad_typeid() {
    throw bad_typeid();
}
void __throw_logic_error(const char* message) {
    throw StandardLibraryFailure(message);
}
void __throw_domain_error(const char* message) {
    throw StandardLibraryFailure(message);
}
void __throw_invalid_argument(const char* message) {
    throw StandardLibraryFailure(message);
}
void __throw_length_error(const char* message) {
    throw StandardLibraryFailure(message);
}
void __throw_out_of_range(const char* message) {
    throw StandardLibraryFailure(message);
}
// The format's arguments are left out: formatting would link the C library's printf family.
void __throw_out_of_range_fmt(const char* format, ...) {
    throw StandardLibraryFailure(format);
}
void __throw_runtime_error(const char* message) {
    throw StandardLibraryFailure(message);
}
void __throw_range_error(const char* message) {
    throw StandardLibraryFailure(message);
}
void __throw_overflow_error(const char* message) {
    throw StandardLibraryFailure(message);
}
void __throw_underflow_error(const char* message) {
    throw StandardLibraryFailure(message);
}

}  // namespace std
