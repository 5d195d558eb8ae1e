/*
 * Readers that take one named member out of a JSON payload and return it as a checked native
 * value, or as an error text naming the member. The typed readers look the member up through
 * member_of, so a payload that is not an object, an absent member and a null one all end in the
 * same error as a value of the wrong type. Whole numbers pass through whole_number first, and each
 * reader then applies its own upper limit.
 */
#include "core/bridge/payload_members.h"

#include <limits>

namespace quivo {
namespace {

// The pointer aims into the payload itself, so it is good only while the payload lives and stays
// unchanged.
const nlohmann::json* member_of(const nlohmann::json& payload, std::string_view member) {
    if (!payload.is_object()) {
        return nullptr;
    }
    const auto found = payload.find(member);
    return found == payload.end() || found->is_null() ? nullptr : &*found;
}

Error wrong(std::string_view member, std::string_view what) {
    return Error::message("the member \"" + std::string(member) + "\" must be " +
                          std::string(what));
}

}  // namespace

// The unsigned test comes first because the library counts unsigned values as integers too, and
// one above the signed 64-bit maximum would not survive being read as signed. A number written
// with a fraction, even 5.0, is stored as floating point and gives nothing.
std::optional<std::uint64_t> whole_number(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>();
    }
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    }
    return std::nullopt;
}

bool has_member(const nlohmann::json& payload, std::string_view member) {
    return member_of(payload, member) != nullptr;
}

Status needs_json_payload(const OperationCall& call, std::string_view operation) {
    if (call.binary) {
        return Error::message(std::string(operation) + " takes a JSON payload, not raw bytes");
    }
    return success();
}

Result<std::uint32_t> unsigned_member(const nlohmann::json& payload, std::string_view member) {
    const nlohmann::json* value = member_of(payload, member);
    const auto number = value == nullptr ? std::nullopt : whole_number(*value);
    if (!number || *number > std::numeric_limits<std::uint32_t>::max()) {
        return wrong(member, "a whole number from 0 to 4294967295");
    }
    return static_cast<std::uint32_t>(*number);
}

Result<std::int32_t> signed_member(const nlohmann::json& payload, std::string_view member) {
    const nlohmann::json* value = member_of(payload, member);
    if (value != nullptr && value->is_number()) {
        // Positions may come with fractions; whole pixels are what the system takes.
        const double number = value->get<double>();
        // Both limits are exact in a double, so the range is checked before the cast, which would
        // be undefined outside it. The cast cuts toward zero: 12.9 becomes 12 and -3.7 becomes -3.
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(number);
        }
    }
    return wrong(member, "a number from -2147483648 to 2147483647");
}

Result<ResourceId> resource_id_member(const nlohmann::json& payload) {
    const nlohmann::json* value = member_of(payload, "rid");
    const auto number = value == nullptr ? std::nullopt : whole_number(*value);
    // Zero is refused as well, so no caller ever receives 0 as an id.
    if (!number || *number == 0 || *number > std::numeric_limits<ResourceId>::max()) {
        return wrong("rid", "the id of a shell resource");
    }
    return static_cast<ResourceId>(*number);
}

Result<std::string> text_member(const nlohmann::json& payload, std::string_view member) {
    const nlohmann::json* value = member_of(payload, member);
    if (value == nullptr || !value->is_string()) {
        return wrong(member, "a text");
    }
    return value->get<std::string>();
}

Result<bool> flag_member(const nlohmann::json& payload, std::string_view member) {
    const nlohmann::json* value = member_of(payload, member);
    if (value == nullptr || !value->is_boolean()) {
        return wrong(member, "true or false");
    }
    return value->get<bool>();
}

Result<std::vector<std::uint8_t>> bytes_member(const nlohmann::json& payload,
                                               std::string_view member) {
    const nlohmann::json* value = member_of(payload, member);
    if (value == nullptr || !value->is_array()) {
        return wrong(member, "a list of bytes");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value->size());
    // One bad element refuses the whole list; an empty list gives empty bytes.
    for (const nlohmann::json& byte : *value) {
        const auto number = whole_number(byte);
        if (!number || *number > 255) {
            return wrong(member, "a list of numbers from 0 to 255");
        }
        bytes.push_back(static_cast<std::uint8_t>(*number));
    }
    return bytes;
}

}  // namespace quivo
