// Reading an operation's arguments, for every group: the payload is checked against the
// arguments the operation's row declares before the operation runs, and every failure names the
// argument and says what it should be (`missing argument "x"`, `invalid argument "x": expected
// a number`), so a page learns which field to fix; nothing is guessed on the caller's behalf.
// The operation then reads its arguments through `CallArguments`, which no longer fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/base/result.h"
#include "core/bridge/operation_group.h"

namespace quivo {

// Whether `call` fits `operation`'s row: raw bytes only where the row takes them, otherwise a
// JSON object of arguments (or none, when every argument is optional), each declared argument
// present unless optional and of its declared type. The first failure in the row's order is the
// error. Members the row does not declare are left alone.
Status check_arguments(const OperationGroup::Operation& operation, const OperationCall& call);

// The texts of the argument errors, for the groups' own checks.
Error missing_argument(std::string_view name);
Error wrong_argument(std::string_view name, std::string_view expected);

// What a value of `type` must be, as the errors say it: "a string", "a list of strings".
std::string expected_value(ValueType type);

// The pixel a number falls in (its floor), or none outside the 32-bit range or for a value that
// is no number.
std::optional<std::int32_t> pixel_of(const rapidjson::Value& value);

// The arguments of a call that passed `check_arguments`. An argument that was not given reads
// as empty, zero or false; `given` tells whether an optional one was.
class CallArguments {
  public:
    explicit CallArguments(const OperationCall& call) : payload_(call.payload) {}

    // Present and not null.
    bool given(std::string_view name) const { return find(name) != nullptr; }
    // Present as JSON null (an argument whose type allows null).
    bool given_as_null(std::string_view name) const;

    std::string text(std::string_view name) const;
    std::optional<std::string> optional_text(std::string_view name) const;
    std::vector<std::string> texts(std::string_view name) const;
    double number(std::string_view name) const;
    std::uint32_t whole_number(std::string_view name) const;
    std::int32_t pixel(std::string_view name) const;
    bool flag(std::string_view name) const;
    std::vector<std::uint8_t> bytes(std::string_view name) const;
    std::uint32_t resource_id(std::string_view name) const;
    std::vector<std::uint32_t> resource_ids(std::string_view name) const;
    // The argument as the page sent it; null when not given.
    const rapidjson::Value* value(std::string_view name) const { return find(name); }

  private:
    const rapidjson::Value* find(std::string_view name) const;

    const rapidjson::Value& payload_;
};

}  // namespace quivo
