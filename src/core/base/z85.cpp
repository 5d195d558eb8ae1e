/*
 * Turns each group of four bytes, read as one big-endian 32-bit number, into five base-85 digits.
 */
#include "core/base/z85.h"

namespace quivo {

namespace {
constexpr char kAlphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::optional<std::string> encode_z85(std::span<const std::uint8_t> bytes) {
    if (bytes.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string text;
    text.reserve(bytes.size() / 4 * 5);
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        std::uint32_t value = (std::uint32_t{bytes[at]} << 24) |
                              (std::uint32_t{bytes[at + 1]} << 16) |
                              (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
        char group[5];
        // Remainders come lowest digit first, so the group fills from its end. Bytes 0, 0, 0, 1
        // give "00001"; five digits hold any 32-bit value.
        for (int digit = 4; digit >= 0; --digit) {
            group[digit] = kAlphabet[value % 85];
            value /= 85;
        }
        text.append(group, 5);
    }
    return text;
}

}  // namespace quivo
