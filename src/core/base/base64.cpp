#include "core/base/base64.h"

namespace quivo {
namespace {

// Written through a pointer into room made at once: a byte answer can be many MiB, and a
// capacity check per digit costs more than the digit.
template <typename Unit>
void append_digits(std::span<const std::uint8_t> bytes, std::basic_string<Unit>& text) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t start = text.size();
    text.resize(start + base64_length(bytes.size()));
    Unit* out = text.data() + start;
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group =
            (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        out[0] = static_cast<Unit>(kDigits[(group >> 18) & 63]);
        out[1] = static_cast<Unit>(kDigits[(group >> 12) & 63]);
        out[2] = static_cast<Unit>(kDigits[(group >> 6) & 63]);
        out[3] = static_cast<Unit>(kDigits[group & 63]);
        out += 4;
    }
    if (const std::size_t left = bytes.size() - at; left > 0) {
        const std::uint32_t group =
            (std::uint32_t{bytes[at]} << 16) | (left == 2 ? std::uint32_t{bytes[at + 1]} << 8 : 0);
        out[0] = static_cast<Unit>(kDigits[(group >> 18) & 63]);
        out[1] = static_cast<Unit>(kDigits[(group >> 12) & 63]);
        out[2] = static_cast<Unit>(left == 2 ? kDigits[(group >> 6) & 63] : '=');
        out[3] = static_cast<Unit>('=');
    }
}

}  // namespace

void append_base64(std::span<const std::uint8_t> bytes, std::string& text) {
    append_digits(bytes, text);
}

void append_base64(std::span<const std::uint8_t> bytes, std::u16string& text) {
    append_digits(bytes, text);
}

}  // namespace quivo
