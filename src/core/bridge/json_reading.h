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

// How deeply a whole payload may nest: its object of arguments, and values within it as deep
// as a value written back may be.
inline constexpr std::size_t kMaxPayloadNesting = kMaxJsonNesting + 1;

// Parses `text` into `document`. False for text that is not JSON or not UTF-8, or whose arrays
// and objects nest deeper than kMaxPayloadNesting: that is found in one pass over the text
// before anything is built.
bool parse_json(std::string_view text, rapidjson::Document& document);

// Whether the arrays and objects of JSON text nest at most `limit` deep (brackets in strings
// skipped; for text that is not JSON the answer means nothing).
bool text_nesting_within(std::string_view text, std::size_t limit);

// Whether arrays and objects nest at most `limit` deep in `value`; checked without recursion.
bool nesting_within(const rapidjson::Value& value, std::size_t limit);

}  // namespace quivo
