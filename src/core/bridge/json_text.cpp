/*
 * Turns page text into a rapidjson document and values or strings back into compact JSON. The
 * bracket count runs over the raw text before the parser does, so text nested too deeply never
 * becomes a document, and a value parsed here is shallow enough for the recursive writer behind
 * json_text.
 */
#include "core/bridge/json_text.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace quivo {
namespace {

// How deeply `text` nests, counting brackets outside strings; stops counting past `limit`.
bool nesting_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            // An escaped character cannot end the string: in `"\"["` the bracket is still text and
            // adds no depth.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                // Only the depth is judged here, and mismatched brackets such as `[}` are left for
                // the parser to refuse.
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The `depth > 0` test above keeps a stray closing bracket from wrapping the unsigned
            // count.
            --depth;
        }
    }
    return true;
}

}  // namespace

bool parse_json(std::string_view text, rapidjson::Document& document) {
    if (!nesting_within(text, kMaxJsonNesting)) {
        // Refused before parsing, so `document` is left as it was.
        return false;
    }
    // Anything but white space after the value is an error too.
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    document.Parse<kFlags>(text.data(), text.size());
    return !document.HasParseError();
}

std::string json_text(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string json_quote(std::string_view text) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The length is passed along, so a NUL inside `text` is escaped and does not end it.
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace quivo
