/*
 * Bounds nesting twice: on raw text, by counting brackets before the parser builds anything, and
 * on a built value, with a work list in place of recursion.
 */
#include "core/bridge/json_reading.h"

#include <utility>
#include <vector>

namespace quivo {

bool text_nesting_within(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool in_string = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (in_string) {
            if (c == '\\') {
                // Steps over the escaped character, so the quote in `"a\"["` does not end the
                // string and its bracket is not counted. A backslash at the very end only moves
                // `at` past the size, which ends the loop.
                ++at;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            // A closing bracket at depth 0 is passed over, which keeps the unsigned depth from
            // wrapping; parse_json still fails on it in the parse.
            --depth;
        }
    }
    return true;
}

bool parse_json(std::string_view text, rapidjson::Document& document) {
    if (!text_nesting_within(text, kMaxPayloadNesting)) {
        document.SetNull();
        return false;
    }
    // Anything but white space after the value is an error too.
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    document.Parse<kFlags>(text.data(), text.size());
    return !document.HasParseError();
}

bool nesting_within(const rapidjson::Value& value, std::size_t limit) {
    // Containers still to look into, with their depth.
    std::vector<std::pair<const rapidjson::Value*, std::size_t>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [container, depth] = pending.back();
        pending.pop_back();
        if (!container->IsArray() && !container->IsObject()) {
            continue;
        }
        // Reached by containers only: a lone number passes a limit of 0, while an empty array
        // needs 1.
        if (depth + 1 > limit) {
            return false;
        }
        if (container->IsArray()) {
            for (const auto& element : container->GetArray()) {
                if (element.IsArray() || element.IsObject()) {
                    pending.emplace_back(&element, depth + 1);
                }
            }
        } else {
            for (const auto& member : container->GetObject()) {
                if (member.value.IsArray() || member.value.IsObject()) {
                    pending.emplace_back(&member.value, depth + 1);
                }
            }
        }
    }
    return true;
}

}  // namespace quivo
