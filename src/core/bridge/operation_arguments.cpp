/*
 * Checks a call's payload against the arguments its operation declares, then reads them as plain
 * C++ values. check_arguments goes through the row in order and judges each value with mismatch
 * and fits, while expected_value words the failure. CallArguments later looks up the same payload
 * by name and falls back to empty or zero values where it finds nothing usable. The check has to
 * come first, since without it a wrongly typed argument would read just like one left out.
 */
#include "core/bridge/operation_arguments.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quivo {
namespace {

// Both forms must read well after "expected", since expected_value puts them into the error texts.
struct KindWords {
    std::string_view one;   // "a string"
    std::string_view many;  // "strings", after "a list of"
};

// There is no default case, so a compiler that warns about unhandled enumerators can point out a
// kind added to ValueKind but not here.
KindWords words_of(ValueKind kind) {
    switch (kind) {
        case ValueKind::nothing:
            return {"null", "nulls"};
        case ValueKind::text:
            return {"a string", "strings"};
        case ValueKind::number:
        case ValueKind::pixel:
            return {"a number", "numbers"};
        case ValueKind::whole_number:
            return {"a whole number from 0 to 4294967295", "whole numbers from 0 to 4294967295"};
        case ValueKind::flag:
            return {"true or false", "flags (true or false)"};
        case ValueKind::bytes:
            return {"a list of numbers from 0 to 255", "lists of numbers from 0 to 255"};
        case ValueKind::resource_id:
            return {"the id of a shell resource", "ids of shell resources"};
        case ValueKind::any:
            return {"a value", "values"};
        case ValueKind::point:
        case ValueKind::size:
        case ValueKind::monitor:
        case ValueKind::web_view:
        case ValueKind::menu_item:
        case ValueKind::new_menu_item:
            break;
    }
    return {"an object", "objects"};
}

bool is_byte(const rapidjson::Value& value) {
    // IsUint already rules out negative numbers and fractions, and also 2.0, which rapidjson keeps
    // as a double.
    return value.IsUint() && value.GetUint() <= 255;
}

// The object kinds are tested only for being an object; their members are not looked into, so an
// operation cannot rely on those being present or well typed.
bool fits(ValueKind kind, const rapidjson::Value& value) {
    switch (kind) {
        case ValueKind::nothing:
            return value.IsNull();
        case ValueKind::text:
            return value.IsString();
        case ValueKind::number:
            return value.IsNumber();
        case ValueKind::whole_number:
            // Takes 0 to 4294967295; 4294967296, -1 and 3.0 are all refused.
            return value.IsUint();
        case ValueKind::pixel:
            return pixel_of(value).has_value();
        case ValueKind::flag:
            return value.IsBool();
        case ValueKind::bytes:
            return value.IsArray() && std::all_of(value.Begin(), value.End(), is_byte);
        case ValueKind::resource_id:
            // Zero is refused because CallArguments::resource_id answers 0 for an argument that
            // was not given.
            return value.IsUint() && value.GetUint() != 0;
        case ValueKind::any:
            return true;
        case ValueKind::point:
        case ValueKind::size:
        case ValueKind::monitor:
        case ValueKind::web_view:
        case ValueKind::menu_item:
        case ValueKind::new_menu_item:
            break;
    }
    return value.IsObject();
}

// What is wrong with `value` as an argument of `type`, or nothing when it fits.
std::optional<std::string> mismatch(ValueType type, const rapidjson::Value& value) {
    if (type.list) {
        const auto item_fits = [kind = type.kind](const rapidjson::Value& item) {
            return fits(kind, item);
        };
        // An empty list fits. `nullable` speaks for the whole value, so a null item is judged by
        // the item's kind and is refused for a list of strings.
        if (value.IsArray() && std::all_of(value.Begin(), value.End(), item_fits)) {
            return std::nullopt;
        }
        return expected_value(type);
    }
    if (fits(type.kind, value)) {
        return std::nullopt;
    }
    // A number can fail as a pixel only by its range, as 3000000000 does, and "expected a number"
    // would tell the page nothing.
    if (type.kind == ValueKind::pixel && value.IsNumber()) {
        return std::string("a pixel coordinate within the 32-bit range");
    }
    return expected_value(type);
}

std::string text_of(const rapidjson::Value& value) {
    // The explicit length keeps text that contains a NUL whole.
    return std::string(value.GetString(), value.GetStringLength());
}

}  // namespace

Error missing_argument(std::string_view name) {
    return Error::message("missing argument \"" + std::string(name) + "\"");
}

Error wrong_argument(std::string_view name, std::string_view expected) {
    return Error::message("invalid argument \"" + std::string(name) + "\": expected " +
                          std::string(expected));
}

// A nullable list of text gives "a list of strings or null".
std::string expected_value(ValueType type) {
    const KindWords words = words_of(type.kind);
    std::string text = type.list ? "a list of " + std::string(words.many) : std::string(words.one);
    if (type.nullable) {
        text += " or null";
    }
    return text;
}

std::optional<std::int32_t> pixel_of(const rapidjson::Value& value) {
    if (!value.IsNumber()) {
        return std::nullopt;
    }
    // The floor comes before the range test: -0.5 becomes -1, and 2147483647.9 becomes 2147483647
    // and still fits, while -2147483648.5 falls just outside.
    const double pixel = std::floor(value.GetDouble());
    // The cast below is undefined for a value outside the range, so it must stay behind this test.
    // NaN would pass both comparisons, hence isfinite.
    if (!std::isfinite(pixel) || pixel < std::numeric_limits<std::int32_t>::min() ||
        pixel > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(pixel);
}

Status check_arguments(const OperationGroup::Operation& operation, const OperationCall& call) {
    // For raw bytes the declared arguments are not checked at all, even the required ones, so an
    // operation that takes them must look at `call.binary` itself.
    if (call.binary) {
        if (operation.takes_raw_bytes) {
            return success();
        }
        return Error::message("the operation takes a JSON object of arguments, not raw bytes");
    }
    const rapidjson::Value& payload = call.payload;
    // A null payload means no arguments. A required argument is then missing even if its type
    // allows null, because that null has to be sent under its name.
    if (payload.IsNull()) {
        for (const Argument& argument : operation.arguments) {
            if (!argument.optional) {
                return missing_argument(argument.name);
            }
        }
        return success();
    }
    if (!payload.IsObject()) {
        return Error::message("the operation takes a JSON object of arguments");
    }
    for (const Argument& argument : operation.arguments) {
        // The key borrows the name with its length, since a string_view need not end in a NUL.
        // CallArguments::find looks up the same way, so even with a doubled name the value checked
        // here is the one read later.
        const auto found = payload.FindMember(
            rapidjson::Value(rapidjson::StringRef(argument.name.data(), argument.name.size())));
        const bool present = found != payload.MemberEnd();
        if (!present || found->value.IsNull()) {
            // An optional argument may be absent or null; a required nullable one must be present,
            // though it may be null. Any other null is reported as missing and never reaches
            // mismatch, even for the kinds `nothing` and `any`.
            if (argument.optional || (present && argument.type.nullable)) {
                continue;
            }
            return missing_argument(argument.name);
        }
        if (auto expected = mismatch(argument.type, found->value)) {
            return wrong_argument(argument.name, *expected);
        }
    }
    return success();
}

// Absent and null members both give nullptr, which is what makes the readers below fall back. The
// pointer leads into the call's payload and is good only while that lives.
const rapidjson::Value* CallArguments::find(std::string_view name) const {
    // A call without arguments has a null payload, and FindMember may be used only on an object.
    if (!payload_.IsObject()) {
        return nullptr;
    }
    const auto found =
        payload_.FindMember(rapidjson::Value(rapidjson::StringRef(name.data(), name.size())));
    if (found == payload_.MemberEnd() || found->value.IsNull()) {
        return nullptr;
    }
    return &found->value;
}

// Needs its own lookup, because find does not tell a null member from an absent one.
bool CallArguments::given_as_null(std::string_view name) const {
    if (!payload_.IsObject()) {
        return false;
    }
    const auto found =
        payload_.FindMember(rapidjson::Value(rapidjson::StringRef(name.data(), name.size())));
    return found != payload_.MemberEnd() && found->value.IsNull();
}

// An argument left out and an empty string read alike here; optional_text keeps them apart.
std::string CallArguments::text(std::string_view name) const {
    return optional_text(name).value_or(std::string());
}

std::optional<std::string> CallArguments::optional_text(std::string_view name) const {
    const rapidjson::Value* value = find(name);
    if (value == nullptr || !value->IsString()) {
        return std::nullopt;
    }
    return text_of(*value);
}

std::vector<std::string> CallArguments::texts(std::string_view name) const {
    std::vector<std::string> texts;
    if (const rapidjson::Value* value = find(name); value != nullptr && value->IsArray()) {
        texts.reserve(value->Size());
        for (const rapidjson::Value& item : value->GetArray()) {
            // An item that is no string still takes its place as an empty one, so positions match
            // the page's list.
            texts.push_back(item.IsString() ? text_of(item) : std::string());
        }
    }
    return texts;
}

double CallArguments::number(std::string_view name) const {
    const rapidjson::Value* value = find(name);
    return value != nullptr && value->IsNumber() ? value->GetDouble() : 0.0;
}

std::uint32_t CallArguments::whole_number(std::string_view name) const {
    const rapidjson::Value* value = find(name);
    return value != nullptr && value->IsUint() ? value->GetUint() : 0;
}

std::int32_t CallArguments::pixel(std::string_view name) const {
    const rapidjson::Value* value = find(name);
    // Goes through the same pixel_of as the check, so a value that passed is read with the same
    // rounding: 10.7 gives 10.
    return value == nullptr ? 0 : pixel_of(*value).value_or(0);
}

bool CallArguments::flag(std::string_view name) const {
    const rapidjson::Value* value = find(name);
    return value != nullptr && value->IsBool() && value->GetBool();
}

std::vector<std::uint8_t> CallArguments::bytes(std::string_view name) const {
    std::vector<std::uint8_t> bytes;
    if (const rapidjson::Value* value = find(name); value != nullptr && value->IsArray()) {
        bytes.reserve(value->Size());
        for (const rapidjson::Value& byte : value->GetArray()) {
            // The length always equals the list's; an item outside 0 to 255 becomes 0 and is not
            // cut down to its low bits.
            bytes.push_back(is_byte(byte) ? static_cast<std::uint8_t>(byte.GetUint()) : 0);
        }
    }
    return bytes;
}

// After the check, 0 can only mean that the id was not given.
std::uint32_t CallArguments::resource_id(std::string_view name) const {
    return whole_number(name);
}

std::vector<std::uint32_t> CallArguments::resource_ids(std::string_view name) const {
    std::vector<std::uint32_t> ids;
    if (const rapidjson::Value* value = find(name); value != nullptr && value->IsArray()) {
        ids.reserve(value->Size());
        for (const rapidjson::Value& id : value->GetArray()) {
            // As with single ids, 0 stands for an item that is no id, and the check lets none
            // through.
            ids.push_back(id.IsUint() ? id.GetUint() : 0);
        }
    }
    return ids;
}

}  // namespace quivo
