/*
 * Reads single members of a JSON payload as C++ values, with range checks. find_member does the
 * lookup, value_of hides JSON nulls on top of it, and the typed readers start from value_of. A
 * missing member and one of the wrong type therefore get the same error, which names the member
 * and what it must be.
 */
#include "core/bridge/groups/payload_members.h"

#include <limits>

namespace quivo {
namespace {

// find_member still returns a member that is JSON null; here it becomes a null pointer, so the
// readers need one test for both cases.
const rapidjson::Value* value_of(const rapidjson::Value& payload, std::string_view member) {
    const rapidjson::Value* found = find_member(payload, member);
    return found == nullptr || found->IsNull() ? nullptr : found;
}

Error wrong(std::string_view member, std::string_view what) {
    return Error::message("the member \"" + std::string(member) + "\" must be " +
                          std::string(what));
}

}  // namespace

const rapidjson::Value* find_member(const rapidjson::Value& payload, std::string_view member) {
    // RapidJSON's FindMember may only be called on an object, so a list, text or null payload is
    // answered here as having no members.
    if (!payload.IsObject()) {
        return nullptr;
    }
    // The length is given because a string_view need not end in a zero. StringRef does not copy
    // the name, which is enough as the key is used only for this lookup.
    const auto found =
        payload.FindMember(rapidjson::Value(rapidjson::StringRef(member.data(), member.size())));
    return found == payload.MemberEnd() ? nullptr : &found->value;
}

bool has_member(const rapidjson::Value& payload, std::string_view member) {
    return value_of(payload, member) != nullptr;
}

// Negative numbers and fractions give nullopt. Callers narrow the 64-bit result to their own
// range.
std::optional<std::uint64_t> whole_number(const rapidjson::Value& value) {
    if (value.IsUint64()) {
        return value.GetUint64();
    }
    return std::nullopt;
}

// Looks at the binary flag alone. A JSON payload that is not an object passes, and its members
// then count as missing.
Status needs_json_payload(const OperationCall& call, std::string_view operation) {
    if (call.binary) {
        return Error::message(std::string(operation) + " takes a JSON payload, not raw bytes");
    }
    return success();
}

Result<std::uint32_t> unsigned_member(const rapidjson::Value& payload, std::string_view member) {
    const rapidjson::Value* value = value_of(payload, member);
    const auto number = value == nullptr ? std::nullopt : whole_number(*value);
    // Checked at 64 bits before narrowing: 4294967296 is refused here, where the cast alone would
    // turn it into 0.
    if (!number || *number > std::numeric_limits<std::uint32_t>::max()) {
        return wrong(member, "a whole number from 0 to 4294967295");
    }
    return static_cast<std::uint32_t>(*number);
}

Result<std::int32_t> signed_member(const rapidjson::Value& payload, std::string_view member) {
    const rapidjson::Value* value = value_of(payload, member);
    if (value != nullptr && value->IsNumber()) {
        // Positions may come with fractions; whole pixels are what the system takes.
        const double number = value->GetDouble();
        // Guards the cast, which is undefined outside the range; NaN fails both comparisons and is
        // refused too. The cast drops the fraction toward zero, so -1.5 becomes -1.
        if (number >= std::numeric_limits<std::int32_t>::min() &&
            number <= std::numeric_limits<std::int32_t>::max()) {
            return static_cast<std::int32_t>(number);
        }
    }
    return wrong(member, "a number from -2147483648 to 2147483647");
}

Result<ResourceId> resource_id_member(const rapidjson::Value& payload) {
    const rapidjson::Value* value = value_of(payload, "rid");
    const auto number = value == nullptr ? std::nullopt : whole_number(*value);
    // Zero is never accepted as an id. The upper limit follows the ResourceId type, so the cast
    // below cannot lose digits.
    if (!number || *number == 0 || *number > std::numeric_limits<ResourceId>::max()) {
        return wrong("rid", "the id of a shell resource");
    }
    return static_cast<ResourceId>(*number);
}

Result<std::string> text_member(const rapidjson::Value& payload, std::string_view member) {
    const rapidjson::Value* value = value_of(payload, member);
    if (value == nullptr || !value->IsString()) {
        return wrong(member, "a text");
    }
    return std::string(value->GetString(), value->GetStringLength());
}

// Takes only JSON true and false; the numbers 0 and 1 are refused.
Result<bool> flag_member(const rapidjson::Value& payload, std::string_view member) {
    const rapidjson::Value* value = value_of(payload, member);
    if (value == nullptr || !value->IsBool()) {
        return wrong(member, "true or false");
    }
    return value->GetBool();
}

// An empty list gives an empty vector. The first item that is not a whole number up to 255, such
// as 256 or -1, refuses the whole list, and the bytes read so far are dropped.
Result<std::vector<std::uint8_t>> bytes_member(const rapidjson::Value& payload,
                                               std::string_view member) {
    const rapidjson::Value* value = value_of(payload, member);
    if (value == nullptr || !value->IsArray()) {
        return wrong(member, "a list of bytes");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value->Size());
    for (const rapidjson::Value& byte : value->GetArray()) {
        const auto number = whole_number(byte);
        if (!number || *number > 255) {
            return wrong(member, "a list of numbers from 0 to 255");
        }
        bytes.push_back(static_cast<std::uint8_t>(*number));
    }
    return bytes;
}

}  // namespace quivo
