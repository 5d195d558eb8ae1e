#include "core/base/base64.h"

namespace quivo {

void append_base64(std::span<const std::uint8_t> bytes, std::string& text) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Written through a pointer into room made at once: a byte answer can be many MiB, and a
    // capacity check per digit costs more than the digit.
    const std::size_t start = text.size();
    text.resize(start + (bytes.size() + 2) / 3 * 4);
    char* out = text.data() + start;
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group =
            (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        out[0] = kDigits[(group >> 18) & 63];
        out[1] = kDigits[(group >> 12) & 63];
        out[2] = kDigits[(group >> 6) & 63];
        out[3] = kDigits[group & 63];
        out += 4;
    }
    if (const std::size_t left = bytes.size() - at; left > 0) {
        const std::uint32_t group =
            (std::uint32_t{bytes[at]} << 16) | (left == 2 ? std::uint32_t{bytes[at + 1]} << 8 : 0);
        out[0] = kDigits[(group >> 18) & 63];
        out[1] = kDigits[(group >> 12) & 63];
        out[2] = left == 2 ? kDigits[(group >> 6) & 63] : '=';
        out[3] = '=';
    }
}

}  // namespace quivo
