/*
 * Reads typed arguments out of an nlohmann JSON payload, checking each one as it is read. An
 * operation calls argument_object first and hands the resulting pointer to the readers. A null
 * pointer stands for a call without arguments: required readers then report the argument as
 * missing, and the optional one answers with nothing. Absent and null members are treated alike,
 * since the readers look them up through `member`.
 */
#include "core/bridge/payload_fields.h"

#include <cmath>
#include <cstdint>

namespace quivo {
namespace {

// The member called `name`, or null when it is absent or JSON null.
const nlohmann::json* member(const nlohmann::json* arguments, std::string_view name) {
    if (arguments == nullptr) {
        return nullptr;
    }
    const auto found = arguments->find(name);
    if (found == arguments->end() || found->is_null()) {
        return nullptr;
    }
    // Points into the payload, which must outlive the use of the result.
    return &*found;
}

Result<std::int32_t> pixel_coordinate(const nlohmann::json* arguments, std::string_view name) {
    const nlohmann::json* value = member(arguments, name);
    if (value == nullptr) {
        return missing_argument(name);
    }
    if (!value->is_number()) {
        return wrong_argument(name, "a number");
    }
    // Rounds down before the range test, so -0.5 is pixel -1 and 2147483647.5 still fits.
    const double number = std::floor(value->get<double>());
    // Must precede the cast, which is undefined outside the 32-bit range; NaN would slip through
    // the comparisons alone.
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

Result<const nlohmann::json*> argument_object(const OperationCall& call) {
    if (call.binary) {
        return Error::message("the operation takes a JSON object of arguments, not raw bytes");
    }
    if (call.payload.is_null()) {
        // A success that holds a null pointer, not an error: whether arguments are needed is for
        // the readers to decide.
        return static_cast<const nlohmann::json*>(nullptr);
    }
    if (!call.payload.is_object()) {
        return Error::message("the operation takes a JSON object of arguments");
    }
    return &call.payload;
}

Result<std::string> text_argument(const nlohmann::json* arguments, std::string_view name) {
    // A value of the wrong type is already an error in the optional reader, so only absence is
    // left to be judged here.
    std::optional<std::string> text = QUIVO_TRY(optional_text_argument(arguments, name));
    if (!text) {
        return missing_argument(name);
    }
    return std::move(*text);
}

Result<std::optional<std::string>> optional_text_argument(const nlohmann::json* arguments,
                                                          std::string_view name) {
    const nlohmann::json* value = member(arguments, name);
    if (value == nullptr) {
        return std::optional<std::string>();
    }
    if (!value->is_string()) {
        return wrong_argument(name, "a string");
    }
    return std::optional<std::string>(value->get<std::string>());
}

// All or nothing: one item that is no string fails the whole list, while an empty list is
// accepted.
Result<std::vector<std::string>> text_list_argument(const nlohmann::json* arguments,
                                                    std::string_view name) {
    const nlohmann::json* value = member(arguments, name);
    if (value == nullptr) {
        return missing_argument(name);
    }
    const auto not_texts = [name] { return wrong_argument(name, "a list of strings"); };
    if (!value->is_array()) {
        return not_texts();
    }
    std::vector<std::string> texts;
    texts.reserve(value->size());
    for (const nlohmann::json& item : *value) {
        if (!item.is_string()) {
            return not_texts();
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

Result<std::uint32_t> whole_number_argument(const nlohmann::json* arguments,
                                            std::string_view name) {
    const nlohmann::json* value = member(arguments, name);
    if (value == nullptr) {
        return missing_argument(name);
    }
    // Parsed JSON holds non-negative whole numbers as unsigned, numbers built in code as signed.
    const bool whole = value->is_number_unsigned() ||
                       (value->is_number_integer() && value->get<std::int64_t>() >= 0);
    // `whole` is tested first, so the conversion runs only on a non-negative integer. 4294967295
    // passes, 4294967296 is too large, and 3.0 is refused because it is held as a floating-point
    // number.
    if (!whole || value->get<std::uint64_t>() > UINT32_MAX) {
        return wrong_argument(name, "a whole number from 0 to 4294967295");
    }
    return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

// x is read before y, so when both are wrong the error names x.
Result<PhysicalPoint> point_arguments(const nlohmann::json* arguments) {
    const std::int32_t x = QUIVO_TRY(pixel_coordinate(arguments, "x"));
    const std::int32_t y = QUIVO_TRY(pixel_coordinate(arguments, "y"));
    return PhysicalPoint{x, y};
}

}  // namespace quivo
