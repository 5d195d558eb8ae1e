// Base64 (RFC 4648, with padding): how raw bytes travel inside a script, a third larger than
// the bytes rather than up to four times as decimal numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quivo {

// The base64 text of `bytes`, appended to `text` (whose room is reserved first).
void append_base64(std::span<const std::uint8_t> bytes, std::string& text);

}  // namespace quivo
