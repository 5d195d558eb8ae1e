// Base64 (RFC 4648, with padding): how raw bytes travel inside a script, a third larger than
// the bytes rather than up to four times as decimal numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quivo {

// The base64 text of `bytes`, appended to `text` (whose room is made at once), as UTF-8 or as
// UTF-16: the digits are ASCII, so either is one unit per digit.
void append_base64(std::span<const std::uint8_t> bytes, std::string& text);
void append_base64(std::span<const std::uint8_t> bytes, std::u16string& text);

// How many digits the base64 text of `size` bytes has.
constexpr std::size_t base64_length(std::size_t size) {
    return (size + 2) / 3 * 4;
}

}  // namespace quivo
