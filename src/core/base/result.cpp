#include "core/base/result.h"

namespace quivo {

std::string Error::describe() const {
    if (code_ == 0) {
        return text_;
    }
    // "0x" and eight upper-case hex digits, written out by hand: the printf family would link the
    // C library's whole formatter into the executable for this one use.
    const auto bits = static_cast<std::uint32_t>(code_);
    std::string text = text_ + " (0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += "0123456789ABCDEF"[(bits >> shift) & 0xFu];
    }
    text += ')';
    return text;
}

}  // namespace quivo
