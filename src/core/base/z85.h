// Z85 text encoding of binary data (ZeroMQ RFC 32): every 4 bytes become 5 printable characters.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quivo {

// Encodes the bytes; their count must be a multiple of 4, otherwise nothing is returned.
std::optional<std::string> encode_z85(std::span<const std::uint8_t> bytes);

}  // namespace quivo
