#include "core/base/text_excerpt.h"

namespace quivo {

std::string text_excerpt(std::string_view text) {
    if (text.size() <= kMaxExcerptBytes) {
        return std::string(text);
    }
    std::size_t end = kMaxExcerptBytes;
    // Back over continuation bytes to the start of the sequence that the cut would split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    std::string excerpt(text.substr(0, end));
    excerpt.append("\xE2\x80\xA6");
    return excerpt;
}

}  // namespace quivo
