// An answer of ours in the form the web view's runtime takes a response: status, reason phrase,
// one text block of headers and the body. The Windows layer turns it into the runtime's calls
// without looking inside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/content/http_exchange.h"

namespace quivo {

struct WebResourceAnswer {
    int status = 200;
    std::string reason;
    std::string header_block;        // "name: value\n" per header, in the order added
    std::vector<std::uint8_t> body;  // empty: the response gets no stream
    bool withheld = false;           // no response: the request is held (see HttpAnswer)
};

// The runtime reads a response body through a stream whose size is a 32-bit count.
inline constexpr std::uint64_t kLargestAnswerBody = 0xFFFF'FFFFu;

// Whether a body of `size` bytes can be handed to the runtime.
constexpr bool answer_body_fits(std::uint64_t size) noexcept {
    return size <= kLargestAnswerBody;
}

// Whether `value` may go into a header line: tab and visible ASCII (0x20-0x7E) only, so that no
// value can end its line or start another.
bool is_header_value_safe(std::string_view value) noexcept;

// Whether `name` is an HTTP field name (a token of RFC 9110): anything else could break the
// block's lines just as an unsafe value could.
bool is_header_name_safe(std::string_view name) noexcept;

// The header block: one "name: value\n" line per header, names in lower case, in the given
// order. Headers whose name or value is unsafe are left out.
std::string header_block(const HeaderList& headers);

// The answer for a request that cannot be read or answered: 400 "Bad Request", nothing else.
WebResourceAnswer bad_request_answer();

// The answer for a request whose body is larger than its scheme reads
// (kMaxBridgePayloadBytes): 413, readable by a document of any origin, no body.
WebResourceAnswer payload_too_large_answer();

// Converts a handler's answer. Fails when its body is too large for the runtime; the caller then
// sends bad_request_answer().
Result<WebResourceAnswer> to_web_resource_answer(HttpAnswer answer);

}  // namespace quivo
