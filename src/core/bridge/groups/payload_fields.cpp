/*
 * Reads and checks the named arguments of an operation. A caller first gets the argument object
 * from argument_object, then hands that pointer, which may be null, to the readers. They look
 * fields up through member(), which makes a null pointer, an absent field and a JSON null the same
 * case. What they return is copied out of the payload, so it does not depend on the call staying
 * alive.
 */
#include "core/bridge/groups/payload_fields.h"

#include <cmath>
#include <cstdint>

#include "core/bridge/groups/payload_members.h"

namespace quivo {
namespace {

// The member called `name`, or null when it is absent or JSON null.
const rapidjson::Value* member(const rapidjson::Value* arguments, std::string_view name) {
    if (arguments == nullptr) {
        return nullptr;
    }
    const rapidjson::Value* found = find_member(*arguments, name);
    return found == nullptr || found->IsNull() ? nullptr : found;
}

// The length is passed because a JSON string may contain a zero character, at which a plain C
// string would be cut off.
std::string text_of(const rapidjson::Value& value) {
    return std::string(value.GetString(), value.GetStringLength());
}

Result<std::int32_t> pixel_coordinate(const rapidjson::Value* arguments, std::string_view name) {
    const rapidjson::Value* value = member(arguments, name);
    if (value == nullptr) {
        return missing_argument(name);
    }
    if (!value->IsNumber()) {
        return wrong_argument(name, "a number");
    }
    // Rounds down rather than toward zero, so -0.5 belongs to pixel -1, not 0. The range is
    // checked after rounding: 2147483647.9 is still accepted as 2147483647.
    const double number = std::floor(value->GetDouble());
    // Must come before the cast, since converting a double outside the target's range is
    // undefined.
    if (!std::isfinite(number) || number < INT32_MIN || number > INT32_MAX) {
        return wrong_argument(name, "a pixel coordinate within the 32-bit range");
    }
    return static_cast<std::int32_t>(number);
}

}  // namespace

Error missing_argument(std::string_view name) {
    return Error::message("missing argument \"" + std::string(name) + "\"");
}

Error wrong_argument(std::string_view name, std::string_view expected) {
    return Error::message("invalid argument \"" + std::string(name) + "\": expected " +
                          std::string(expected));
}

// The pointer returned leads into `call`, so it must not be used after the call is gone. No
// payload gives a null pointer as a success, and a required argument is then reported as missing
// by its reader.
Result<const rapidjson::Value*> argument_object(const OperationCall& call) {
    if (call.binary) {
        return Error::message("the operation takes a JSON object of arguments, not raw bytes");
    }
    if (call.payload.IsNull()) {
        return static_cast<const rapidjson::Value*>(nullptr);
    }
    if (!call.payload.IsObject()) {
        return Error::message("the operation takes a JSON object of arguments");
    }
    return &call.payload;
}

// Builds on optional_text_argument, which reports a wrong type; only absence is turned into an
// error here. An empty string counts as given.
Result<std::string> text_argument(const rapidjson::Value* arguments, std::string_view name) {
    std::optional<std::string> text = QUIVO_TRY(optional_text_argument(arguments, name));
    if (!text) {
        return missing_argument(name);
    }
    return std::move(*text);
}

Result<std::optional<std::string>> optional_text_argument(const rapidjson::Value* arguments,
                                                          std::string_view name) {
    const rapidjson::Value* value = member(arguments, name);
    if (value == nullptr) {
        return std::optional<std::string>();
    }
    if (!value->IsString()) {
        return wrong_argument(name, "a string");
    }
    return std::optional<std::string>(text_of(*value));
}

// One bad item refuses the whole list. A null inside the list is a bad item, while a null in place
// of the list counts as missing.
Result<std::vector<std::string>> text_list_argument(const rapidjson::Value* arguments,
                                                    std::string_view name) {
    const rapidjson::Value* value = member(arguments, name);
    if (value == nullptr) {
        return missing_argument(name);
    }
    const auto not_texts = [name] { return wrong_argument(name, "a list of strings"); };
    if (!value->IsArray()) {
        return not_texts();
    }
    std::vector<std::string> texts;
    texts.reserve(value->Size());
    for (const rapidjson::Value& item : value->GetArray()) {
        if (!item.IsString()) {
            return not_texts();
        }
        texts.push_back(text_of(item));
    }
    return texts;
}

Result<std::uint32_t> whole_number_argument(const rapidjson::Value* arguments,
                                            std::string_view name) {
    const rapidjson::Value* value = member(arguments, name);
    if (value == nullptr) {
        return missing_argument(name);
    }
    // IsUint looks at how the number is stored, so 7 passes while -1, 7.5 and 4294967296 are
    // refused.
    if (!value->IsUint()) {
        return wrong_argument(name, "a whole number from 0 to 4294967295");
    }
    return static_cast<std::uint32_t>(value->GetUint());
}

Result<PhysicalPoint> point_arguments(const rapidjson::Value* arguments) {
    // "x" is read first, so when both are wrong the error names "x".
    const std::int32_t x = QUIVO_TRY(pixel_coordinate(arguments, "x"));
    const std::int32_t y = QUIVO_TRY(pixel_coordinate(arguments, "y"));
    return PhysicalPoint{x, y};
}

}  // namespace quivo
