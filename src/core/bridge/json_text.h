// JSON as the page bridge reads and writes it: parsed once, iteratively (no depth can exhaust
// the stack), with its UTF-8 checked, and written as compact text. Writing is recursive, so a
// value from a page is written back only when its nesting is within the bound.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace quivo {

// How deeply arrays and objects may nest in a value from a page that is written back.
inline constexpr std::size_t kMaxJsonNesting = 128;

// Parses `text` into `document`. False for text that is not JSON or not UTF-8.
bool parse_json(std::string_view text, rapidjson::Document& document);

// Whether arrays and objects nest at most `limit` deep in `value`; checked without recursion.
bool nesting_within(const rapidjson::Value& value, std::size_t limit);

// `value` as compact JSON text.
std::string json_text(const rapidjson::Value& value);

// `number` as JSON text in its shortest exact form ("1.5", "1.0"); a number JSON cannot hold
// (infinite, not a number) is null.
std::string json_number(double number);

// `text` as a JSON string literal (which is also a JavaScript string literal).
std::string json_quote(std::string_view text);

}  // namespace quivo
