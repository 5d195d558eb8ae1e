#include "core/base/text_excerpt.h"

#include "core/base/utf8_text.h"

namespace quivo {

std::string text_excerpt(std::string_view text) {
    if (text.size() <= kMaxExcerptBytes) {
        return is_valid_utf8(text) ? std::string(text) : repair_utf8(text);
    }
    std::size_t end = kMaxExcerptBytes;
    // Back over continuation bytes to the start of the sequence that the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    const std::string_view kept = text.substr(0, end);
    std::string excerpt = is_valid_utf8(kept) ? std::string(kept) : repair_utf8(kept);
    excerpt.append("\xE2\x80\xA6");
    return excerpt;
}

}  // namespace quivo
