#include "core/base/base64.h"

namespace quivo {

void append_base64(std::span<const std::uint8_t> bytes, std::string& text) {
    constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    text.reserve(text.size() + (bytes.size() + 2) / 3 * 4);
    std::size_t at = 0;
    for (; at + 3 <= bytes.size(); at += 3) {
        const std::uint32_t group =
            (std::uint32_t{bytes[at]} << 16) | (std::uint32_t{bytes[at + 1]} << 8) | bytes[at + 2];
        text.push_back(kDigits[(group >> 18) & 63]);
        text.push_back(kDigits[(group >> 12) & 63]);
        text.push_back(kDigits[(group >> 6) & 63]);
        text.push_back(kDigits[group & 63]);
    }
    if (const std::size_t left = bytes.size() - at; left > 0) {
        const std::uint32_t group =
            (std::uint32_t{bytes[at]} << 16) | (left == 2 ? std::uint32_t{bytes[at + 1]} << 8 : 0);
        text.push_back(kDigits[(group >> 18) & 63]);
        text.push_back(kDigits[(group >> 12) & 63]);
        text.push_back(left == 2 ? kDigits[(group >> 6) & 63] : '=');
        text.push_back('=');
    }
}

}  // namespace quivo
