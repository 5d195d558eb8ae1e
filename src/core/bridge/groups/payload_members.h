// Reading the members of a call's JSON payload, each with an error text a page author can act
// on: the operation's name and the member's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/base/result.h"
#include "core/bridge/operation_group.h"
#include "core/bridge/groups/resource_table.h"

namespace quivo {

// Fails for a call whose payload is raw bytes.
Status needs_json_payload(const OperationCall& call, std::string_view operation);

// The payload's member `member`, or null when it is missing (a JSON null counts as present).
const rapidjson::Value* find_member(const rapidjson::Value& payload, std::string_view member);
// Whether the payload has `member`, not null.
bool has_member(const rapidjson::Value& payload, std::string_view member);

// A whole number 0 .. 2^64-1; nothing for anything else.
std::optional<std::uint64_t> whole_number(const rapidjson::Value& value);

// A number 0 .. 2^32-1.
Result<std::uint32_t> unsigned_member(const rapidjson::Value& payload, std::string_view member);
// A signed 32-bit number; fractions are cut off.
Result<std::int32_t> signed_member(const rapidjson::Value& payload, std::string_view member);
// The resource id in member "rid".
Result<ResourceId> resource_id_member(const rapidjson::Value& payload);
Result<std::string> text_member(const rapidjson::Value& payload, std::string_view member);
Result<bool> flag_member(const rapidjson::Value& payload, std::string_view member);
// A list of bytes given as numbers 0 .. 255.
Result<std::vector<std::uint8_t>> bytes_member(const rapidjson::Value& payload,
                                               std::string_view member);

}  // namespace quivo
