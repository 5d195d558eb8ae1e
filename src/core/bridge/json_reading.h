// JSON as the page bridge reads it: parsed once, iteratively (no depth can exhaust the stack),
// with its UTF-8 checked. Writing is the AnswerWriter's, and recursive, so a value from a page is
// written back only when its nesting is within the bound.
#pragma once

#include <cstddef>
#include <string_view>

#include <rapidjson/document.h>

namespace quivo {

// How deeply arrays and objects may nest in a value from a page that is written back.
inline constexpr std::size_t kMaxJsonNesting = 128;

// Parses `text` into `document`. False for text that is not JSON or not UTF-8.
bool parse_json(std::string_view text, rapidjson::Document& document);

// Whether arrays and objects nest at most `limit` deep in `value`; checked without recursion.
bool nesting_within(const rapidjson::Value& value, std::size_t limit);

}  // namespace quivo
