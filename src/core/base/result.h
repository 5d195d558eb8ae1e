// Failures as values, for all of the shell's code: an `Error` carries the text that says what went
// wrong (the system's own text for a system failure) and the system's code where there is one;
// a `Result<T>` is either a value or the error that prevented it. Errors travel up to the entry
// point by return value, passed on with QUIVO_TRY; no exception crosses a COM or Win32 callback.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#ifndef NDEBUG
#include <cstdio>
#include <cstdlib>
#endif

namespace quivo {

class Error {
  public:
    // An error of the shell's own, with no system code.
    static Error message(std::string text) { return Error(0, std::move(text)); }
    // An error with the system's code (an HRESULT, Win32 errors as HRESULT_FROM_WIN32) and text.
    static Error with_code(std::int32_t code, std::string text) {
        return Error(code, std::move(text));
    }

    // The same error with `context` and ": " put in front of its text.
    Error within(std::string_view context) const {
        std::string text;
        text.reserve(context.size() + 2 + text_.size());
        text.append(context).append(": ").append(text_);
        return Error(code_, std::move(text));
    }

    // What went wrong, UTF-8, without a trailing line break.
    const std::string& text() const { return text_; }
    // The system's code, or 0 for an error of the shell's own.
    std::int32_t code() const { return code_; }
    bool has_code() const { return code_ != 0; }
    // The text followed by the code in hexadecimal, when there is one: for diagnostics.
    std::string describe() const;

  private:
    Error(std::int32_t code, std::string text) : code_(code), text_(std::move(text)) {}

    std::int32_t code_;
    std::string text_;
};

// "0x" and eight upper-case hex digits: how the shell writes a system code.
std::string hex_code(std::int32_t code);

namespace result_checks {

// Reading the value of an error, or the error of a value, is a fault of the caller. Debug builds
// stop there with a message instead of reading the union's other member; release builds carry no
// check, since this type is on nearly every path of the shell.
#ifdef NDEBUG
inline void expect(bool, const char*) {}
#else
inline void expect(bool holds, const char* misuse) {
    if (!holds) [[unlikely]] {
        std::fputs(misuse, stderr);
        std::fputc('\n', stderr);
        std::abort();
    }
}
#endif

inline constexpr const char* kValueOfError = "Result::value() called on an error";
inline constexpr const char* kErrorOfValue = "Result::error() called on a value";

}  // namespace result_checks

template <class T>
class [[nodiscard]] Result {
  public:
    // A plain union rather than std::variant: the variant's checked access and generic visiting
    // are compiled at every QUIVO_TRY, and this type is on nearly every path of the shell.
    // Implicit, so that a function returns its value or an error alike.
    Result(T value) : ok_(true) { new (std::addressof(value_)) T(std::move(value)); }
    Result(Error error) : ok_(false) { new (std::addressof(error_)) Error(std::move(error)); }
    Result(const Result& other) requires std::is_copy_constructible_v<T> : ok_(other.ok_) {
        if (ok_) {
            new (std::addressof(value_)) T(other.value_);
        } else {
            new (std::addressof(error_)) Error(other.error_);
        }
    }
    Result(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T>) : ok_(other.ok_) {
        if (ok_) {
            new (std::addressof(value_)) T(std::move(other.value_));
        } else {
            new (std::addressof(error_)) Error(std::move(other.error_));
        }
    }
    Result& operator=(const Result& other) requires std::is_copy_constructible_v<T> {
        if (this != &other) {
            Result copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    Result& operator=(Result&& other) noexcept(std::is_nothrow_move_constructible_v<T>) {
        if (this != &other) {
            destroy();
            ok_ = other.ok_;
            if (ok_) {
                new (std::addressof(value_)) T(std::move(other.value_));
            } else {
                new (std::addressof(error_)) Error(std::move(other.error_));
            }
        }
        return *this;
    }
    ~Result() { destroy(); }

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok(); debug builds abort otherwise.
    T& value() & {
        result_checks::expect(ok_, result_checks::kValueOfError);
        return value_;
    }
    T&& value() && {
        result_checks::expect(ok_, result_checks::kValueOfError);
        return std::move(value_);
    }
    const T& value() const& {
        result_checks::expect(ok_, result_checks::kValueOfError);
        return value_;
    }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    const T* operator->() const { return std::addressof(value()); }
    T* operator->() { return std::addressof(value()); }

    // Only valid when !ok(); debug builds abort otherwise.
    const Error& error() const& {
        result_checks::expect(!ok_, result_checks::kErrorOfValue);
        return error_;
    }
    Error&& error() && {
        result_checks::expect(!ok_, result_checks::kErrorOfValue);
        return std::move(error_);
    }

  private:
    void destroy() {
        if (ok_) {
            value_.~T();
        } else {
            error_.~Error();
        }
    }

    bool ok_;
    union {
        T value_;
        Error error_;
    };
};

// Success without a value, or the error.
using Status = Result<std::monostate>;
inline Status success() {
    return std::monostate{};
}

}  // namespace quivo

// Evaluates `expression` (a Result); on failure returns its error from the calling function, on
// success yields its value (nothing for a Status). A GNU statement expression, which both GCC and
// Clang accept; __extension__ keeps -Wpedantic quiet about it. The expression must be a
// temporary: a named Result would be moved from behind its owner's back, so an lvalue is refused
// at compile time.
#define QUIVO_TRY(expression) QUIVO_TRY_WITHIN_IMPL(expression, , )

// QUIVO_TRY that puts `context` (anything Error::within takes, evaluated only on failure) in
// front of the error's text: QUIVO_TRY_WITHIN(open(path), "reading the settings").
#define QUIVO_TRY_WITHIN(expression, context) QUIVO_TRY_WITHIN_IMPL(expression, .within, (context))

#define QUIVO_TRY_WITHIN_IMPL(expression, within, context)                           \
    __extension__({                                                                  \
        using quivo_try_operand_ = decltype((expression));                           \
        static_assert(!std::is_lvalue_reference_v<quivo_try_operand_>,               \
                      "QUIVO_TRY takes a temporary Result, not a reference to one"); \
        auto&& quivo_try_result_ = (expression);                                     \
        if (!quivo_try_result_.ok()) [[unlikely]] {                                  \
            return std::move(quivo_try_result_).error() within context;              \
        }                                                                            \
        std::move(quivo_try_result_).value();                                        \
    })
