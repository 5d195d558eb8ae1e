// How much of a request's body the shell reads. Only the page bridge's call scheme reads bodies
// (its payloads); the content handler never looks at one. Any document of any origin can send a
// body to a local address, so a larger body is refused by its announced size or as soon as the
// reading passes the cap, never copied whole.
#pragma once

#include <cstdint>

namespace quivo {

// The largest payload of one page-bridge call.
inline constexpr std::uint64_t kMaxBridgePayloadBytes = 64ull * 1024 * 1024;
// The largest payload of an operation whose arguments are each one small value (no list, no
// value of any shape, no bytes): refused by its size before it is parsed.
inline constexpr std::uint64_t kMaxSmallPayloadBytes = 256ull * 1024;

// Whether a scheme's handler gets the request body.
enum class RequestBodyUse {
    ignored,  // not read at all; the handler sees an empty body
    read,     // read up to kMaxBridgePayloadBytes; a larger body is answered 413
};

}  // namespace quivo
