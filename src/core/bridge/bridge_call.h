// One call of a page, read from either transport: the HTTP transport (a POST to the call scheme,
// the name as the path, the payload as the body, callback numbers, key, body length and call id
// in headers) or the message transport (one JSON text posted through the shim, its key, name,
// callbacks and id before the payload). Each is read in two steps, so that whether the caller
// may make the call is decided before its payload is read: the head, then the payload.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "core/base/result.h"
#include "core/bridge/header_lookup.h"
#include "core/content/http_exchange.h"

namespace quivo {

struct BridgeCall {
    std::string name;  // "group:operation", decoded, valid UTF-8
    std::uint32_t callback = 0;
    std::uint32_t error_callback = 0;
    std::uint64_t id = 0;  // the client's id of the call, the same on both transports
    // The parsed JSON payload; null when there is none.
    rapidjson::Document document;
    // Raw bytes instead (`binary`): the HTTP transport's bytes stay in the request's body, the
    // message transport's are copied into `owned_bytes`.
    bool binary = false;
    std::span<const std::uint8_t> bytes;
    std::vector<std::uint8_t> owned_bytes;

    const rapidjson::Value& payload() const { return document; }
};

// The error of a payload past the cap of its operation or of every call.
Error payload_too_large();

// A callback number: decimal digits only, 0 .. 2^32-1.
Result<std::uint32_t> parse_callback_number(std::string_view text);
// A call id: 1 to 16 hexadecimal digits.
Result<std::uint64_t> parse_call_id(std::string_view text);

// The headers a call on the HTTP transport is read from, found in one pass over its headers.
struct CallHeaders {
    HeaderMatch origin;
    HeaderMatch key;
    HeaderMatch callback;
    HeaderMatch error_callback;
    HeaderMatch call_id;
    HeaderMatch length;
    HeaderMatch content_type;
};
CallHeaders find_call_headers(const HeaderList& headers) noexcept;

// The head of a POST of the HTTP transport: name, callbacks and id; `length` gets the body
// length its header announces, which must be within the payload cap. The body is not looked at.
// `request.address` is in the shell's form ("<word>://localhost/<name>"). A path longer than
// `longest_name` bytes all percent-encoded is not decoded: the name is then an excerpt of the
// path, ending in "…", which names no operation.
Result<BridgeCall> read_http_call_head(const HttpRequest& request, std::uint64_t& length,
                                       std::size_t longest_name);
// The same from the request's headers found already.
Result<BridgeCall> read_http_call_head(const HttpRequest& request, const CallHeaders& headers,
                                       std::uint64_t& length, std::size_t longest_name);

// The payload of a call whose head was read: the body, JSON unless the content type says
// application/octet-stream. `call.bytes` refers into `request.body`.
Status read_http_payload(const HttpRequest& request, BridgeCall& call);
// The same from the request's headers found already.
Status read_http_payload(const HttpRequest& request, const CallHeaders& headers, BridgeCall& call);

// Both steps, names up to kMaxPostedHeadBytes; the body's length is not compared with the
// announced one.
Result<BridgeCall> read_http_call(const HttpRequest& request);

// The head of a posted text, read from its first kMaxPostedHeadBytes bytes only: the members
// before "payload" (key, name, callbacks, id, raw), and where the payload's value begins.
struct PostedHead {
    std::string key;
    bool has_callback = false;
    bool has_error_callback = false;
    bool has_id = false;
    BridgeCall call;                // name, callbacks, id and `binary`
    std::size_t payload_start = 0;  // 0: the text has no payload
};

// Fails for a text that is not a JSON object up to its payload, or whose head holds anything
// else than strings, numbers and booleans, or does not reach the payload within the bound.
Result<PostedHead> read_posted_head(std::string_view text);

// The payload of `text` whose head is `head`, into `head.call`: the rest of the object must be
// the payload's value alone. JSON is held to kMaxBridgePayloadBytes; a raw payload (a list of
// bytes) to that many bytes.
Status read_posted_payload(std::string_view text, PostedHead& head);

// The members of a posted call, in the order the client writes them; the payload comes last.
inline constexpr std::string_view kPostedKey = "key";
inline constexpr std::string_view kPostedName = "cmd";
inline constexpr std::string_view kPostedCallback = "callback";
inline constexpr std::string_view kPostedError = "error";
inline constexpr std::string_view kPostedCallId = "call";
inline constexpr std::string_view kPostedBinary = "raw";
inline constexpr std::string_view kPostedPayload = "payload";

}  // namespace quivo
