// JSON as the page bridge reads and writes it: parsed once, iteratively, with its UTF-8 checked
// and its nesting bounded (so that writing it back can never run out of stack), and written as
// compact text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace quivo {

// How deeply arrays and objects may nest in anything a page sends.
inline constexpr std::size_t kMaxJsonNesting = 128;

// Parses `text` into `document`. False for text that is not JSON, not UTF-8, or nested deeper
// than kMaxJsonNesting.
bool parse_json(std::string_view text, rapidjson::Document& document);

// `value` as compact JSON text.
std::string json_text(const rapidjson::Value& value);

// `text` as a JSON string literal (which is also a JavaScript string literal).
std::string json_quote(std::string_view text);

}  // namespace quivo
