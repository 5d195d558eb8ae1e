// Reading an operation's named arguments from its JSON payload. Every failure names the argument
// and says what was wrong with it, so a page learns which field to fix; nothing is guessed on the
// caller's behalf.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/base/result.h"
#include "core/bridge/operation_group.h"
#include "core/window/window_geometry.h"

namespace quivo {

// The payload of a call that takes named arguments: an object, or null (no payload) when every
// argument is optional. Raw bytes and other JSON values are refused.
Result<const rapidjson::Value*> argument_object(const OperationCall& call);

// A text argument; missing: an error.
Result<std::string> text_argument(const rapidjson::Value* arguments, std::string_view name);
// A text argument that may be left out (or null): nullopt.
Result<std::optional<std::string>> optional_text_argument(const rapidjson::Value* arguments,
                                                          std::string_view name);
// A list of texts (possibly empty).
Result<std::vector<std::string>> text_list_argument(const rapidjson::Value* arguments,
                                                    std::string_view name);
// A whole number from 0 to 2^32-1 (a handler's or listener's number).
Result<std::uint32_t> whole_number_argument(const rapidjson::Value* arguments,
                                            std::string_view name);
// A point in physical pixels: the arguments "x" and "y", each a finite number within the
// 32-bit pixel range; a fraction counts as the pixel it falls in.
Result<PhysicalPoint> point_arguments(const rapidjson::Value* arguments);

// The texts of the errors above, for the groups' own checks.
Error missing_argument(std::string_view name);
Error wrong_argument(std::string_view name, std::string_view expected);

}  // namespace quivo
