// One call of a page, read from either transport: the HTTP transport (a POST to the call scheme,
// the name as the path, the payload as the body, callback numbers and key in headers) or the
// message transport (one JSON text posted through the shim). Reading checks the shape only;
// whether the caller may make the call is the dispatcher's business.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/base/result.h"
#include "core/content/http_exchange.h"

namespace quivo {

struct BridgeCall {
    std::string name;  // "group:operation", decoded, valid UTF-8
    std::uint32_t callback = 0;
    std::uint32_t error_callback = 0;
    // The parsed JSON: the payload itself (HTTP transport) or the whole posted call, whose
    // payload member `posted_payload` points into it (message transport).
    rapidjson::Document document;
    const rapidjson::Value* posted_payload = nullptr;
    // Raw bytes instead (`binary`): the HTTP transport's bytes stay in the request's body, the
    // message transport's are copied into `owned_bytes`.
    bool binary = false;
    std::span<const std::uint8_t> bytes;
    std::vector<std::uint8_t> owned_bytes;

    // The JSON payload; null when there is none.
    const rapidjson::Value& payload() const;
};

// A callback number: decimal digits only, 0 .. 2^32-1.
Result<std::uint32_t> parse_callback_number(std::string_view text);

// Reads a POST of the HTTP transport whose key has already been checked. `request.address` is
// in the shell's form ("<word>://localhost/<name>"). The body must be JSON unless the content
// type says application/octet-stream. `call.bytes` refers into `request.body`.
Result<BridgeCall> read_http_call(const HttpRequest& request);

// The posted text of the message transport, parsed into `posted` (an object) and its key
// already checked; the call keeps the document. The error callback is read first: without one
// no error can be answered.
Result<BridgeCall> read_posted_call(rapidjson::Document posted);

// The members of a posted call.
inline constexpr std::string_view kPostedName = "cmd";
inline constexpr std::string_view kPostedCallback = "callback";
inline constexpr std::string_view kPostedError = "error";
inline constexpr std::string_view kPostedPayload = "payload";
inline constexpr std::string_view kPostedBinary = "raw";
inline constexpr std::string_view kPostedKey = "key";

}  // namespace quivo
