/*
 * Walks the text one sequence at a time: the lead byte gives the length and first bits,
 * continuation bytes add six bits each, then the code point is range-checked.
 */
#include "utf8_oracle.h"

#include <cstddef>
#include <cstdint>

namespace quivo::fuzz {

bool is_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<std::uint8_t>(text[at]);
        std::size_t length = 0;
        std::uint32_t point = 0;
        if (lead < 0x80) {
            ++at;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            point = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            point = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            point = lead & 0x07u;
        } else {
            // A stray continuation byte (0x80 to 0xBF), or 0xF8 and above.
            return false;
        }
        // Keeps the reads below inside the text when its end cuts a sequence short.
        if (text.size() - at < length) {
            return false;
        }
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<std::uint8_t>(text[at + i]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            point = (point << 6) | (next & 0x3Fu);
        }
        // Indexed by length to refuse overlong forms: C1 BF decodes to 0x7F, below the 0x80 two
        // bytes need.
        constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kShortest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
            return false;
        }
        at += length;
    }
    return true;
}

}  // namespace quivo::fuzz
