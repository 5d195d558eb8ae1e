// The outcome of reading a text into a value: the value, or a message that says what is wrong
// with the text. The readers of the core return it instead of throwing.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace quivo {

template <class T>
class Parsed {
  public:
    Parsed(T value) : value_(std::move(value)) {}  // NOLINT: implicit on purpose

    static Parsed failure(std::string message) {
        Parsed result;
        result.error_ = std::move(message);
        return result;
    }

    bool ok() const { return value_.has_value(); }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    const T& value() const& { return *value_; }
    T&& value() && { return std::move(*value_); }
    const T& operator*() const& { return *value_; }
    const T* operator->() const { return &*value_; }

    // Empty when ok().
    const std::string& error() const { return error_; }

  private:
    Parsed() = default;

    std::optional<T> value_;
    std::string error_;
};

}  // namespace quivo
