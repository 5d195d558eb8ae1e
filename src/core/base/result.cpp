#include "core/base/result.h"

namespace quivo {

std::string hex_code(std::int32_t code) {
    // Written out by hand: the printf family would link the C library's whole formatter into the
    // executable for this one use.
    const auto bits = static_cast<std::uint32_t>(code);
    std::string text = "0x";
    for (int shift = 28; shift >= 0; shift -= 4) {
        text += "0123456789ABCDEF"[(bits >> shift) & 0xFu];
    }
    return text;
}

std::string Error::describe() const {
    if (code_ == 0) {
        return text_;
    }
    return text_ + " (" + hex_code(code_) + ")";
}

}  // namespace quivo
