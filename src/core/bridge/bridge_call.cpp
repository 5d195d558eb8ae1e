#include "core/bridge/bridge_call.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "core/base/percent_decoding.h"
#include "core/base/text_excerpt.h"
#include "core/base/utf8_text.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/header_lookup.h"
#include "core/bridge/json_reading.h"

namespace quivo {
namespace {

constexpr std::string_view kBinaryType = "application/octet-stream";

// The call scheme's addresses are "<word>://localhost/<percent-encoded name>". A path longer
// than the longest name with every byte encoded names no operation: it is not decoded, nor
// even searched for its end, and the name is the excerpt of what was sent.
Result<std::string> name_from_address(std::string_view address, std::size_t longest_name) {
    const std::size_t scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos) {
        return Error::message("the call's address has no scheme");
    }
    std::string_view rest = address.substr(scheme_end + 3);
    const std::size_t path_start = rest.find('/');
    if (path_start == std::string_view::npos) {
        return Error::message("the call names no operation");
    }
    std::string_view path = rest.substr(path_start + 1);
    if (path.size() > longest_name * 3) {
        return text_excerpt(path);
    }
    path = path.substr(0, path.find_first_of("?#"));
    std::string name = percent_decode(path);
    if (name.empty() || !is_valid_utf8(name)) {
        return Error::message("the call's operation name cannot be decoded");
    }
    return name;
}

Result<const std::string*> single_header(const HeaderMatch& match, std::string_view header) {
    if (match.count != 1) {
        return Error::message("the call needs exactly one " + std::string(header) + " header");
    }
    return match.value;
}

bool is_binary_type(const HeaderMatch& type) {
    return type.count == 1 && std::string_view(*type.value).starts_with(kBinaryType);
}

void count(HeaderMatch& match, const std::string& value) {
    if (match.count++ == 0) {
        match.value = &value;
    }
}

// Why a payload could not be parsed; looked at again only once it failed.
Error unparsed_payload(std::string_view text) {
    if (!text_nesting_within(text, kMaxPayloadNesting)) {
        static_assert(kMaxJsonNesting == 128);
        return Error::message("the call's payload may nest at most 128 deep in its arguments");
    }
    return Error::message("the call's payload is not valid JSON");
}

Error not_bytes() {
    return Error::message("the call's raw payload is not a list of bytes");
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// "[1, 2, 255]" into `bytes`, without a JSON value per byte.
Status read_byte_list(std::string_view text, std::vector<std::uint8_t>& bytes) {
    std::size_t at = 0;
    const auto skip_space = [&] {
        while (at < text.size() && is_space(text[at])) {
            ++at;
        }
    };
    skip_space();
    if (at == text.size() || text[at++] != '[') {
        return not_bytes();
    }
    skip_space();
    if (at < text.size() && text[at] == ']') {
        ++at;
    } else {
        for (;;) {
            unsigned value = 0;
            const auto [end, error] =
                std::from_chars(text.data() + at, text.data() + text.size(), value);
            const std::size_t digits = static_cast<std::size_t>(end - (text.data() + at));
            if (error != std::errc() || value > 255 || digits > 3 ||
                (digits > 1 && text[at] == '0')) {
                return not_bytes();
            }
            if (bytes.size() == kMaxBridgePayloadBytes) {
                return payload_too_large();
            }
            bytes.push_back(static_cast<std::uint8_t>(value));
            at += digits;
            skip_space();
            if (at == text.size()) {
                return not_bytes();
            }
            const char next = text[at++];
            if (next == ']') {
                break;
            }
            if (next != ',') {
                return not_bytes();
            }
            skip_space();
        }
    }
    skip_space();
    return at == text.size() ? success() : not_bytes();
}

// Where the member name "payload" of the top-level object begins, within the first `bound`
// bytes of `text`, and where its value begins after the colon; npos when it is not there.
// Strings are skipped whole, escapes included, so a value cannot pose as the member.
std::pair<std::size_t, std::size_t> find_payload_member(std::string_view text, std::size_t bound) {
    constexpr std::string_view kQuoted = "\"payload\"";
    // The quoted name must lie wholly within the bound; the colon after it may lie beyond.
    const std::size_t end = std::min(text.size(), bound);
    int depth = 0;
    for (std::size_t at = 0; at < end; ++at) {
        const char c = text[at];
        if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        } else if (c == '"') {
            const std::size_t start = at;
            for (++at; at < end && text[at] != '"'; ++at) {
                // A backslash takes the next character with it, so an escaped quote does not end
                // the string.
                at += text[at] == '\\' ? 1 : 0;
            }
            // The string does not end within the bound, so nothing after it can be told apart from
            // its content.
            if (at >= end) {
                break;
            }
            // Depth 1 is directly inside the outer object. In {"a":{"payload":1},"payload":2} the
            // first match is at depth 2 and is passed over. A string value "payload" fails the
            // colon test below.
            if (depth == 1 && text.substr(start, at + 1 - start) == kQuoted) {
                std::size_t colon = at + 1;
                while (colon < text.size() && is_space(text[colon])) {
                    ++colon;
                }
                if (colon < text.size() && text[colon] == ':') {
                    return {start, colon + 1};
                }
            }
        }
    }
    return {std::string_view::npos, std::string_view::npos};
}

}  // namespace

Error payload_too_large() {
    return Error::message("the call's payload is larger than the shell accepts");
}

Result<std::uint32_t> parse_callback_number(std::string_view text) {
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be decimal digits: "12a" stops early, and 4294967296 does not fit 32
    // bits. Both are refused.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return Error::message("a callback number must be a number");
    }
    return number;
}

Result<std::uint64_t> parse_call_id(std::string_view text) {
    std::uint64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    // Leading zeros never overflow, so the length needs its own test. "ff" is 255; "0x1f" stops at
    // the "x" and is refused.
    if (text.empty() || text.size() > 16 || error != std::errc() ||
        end != text.data() + text.size()) {
        return Error::message("the call's id must be 1 to 16 hexadecimal digits");
    }
    return id;
}

CallHeaders find_call_headers(const HeaderList& headers) noexcept {
    CallHeaders found;
    for (const auto& [name, value] : headers) {
        // Told apart by length first: most names are looked at no further.
        switch (name.size()) {
            case 6:
                if (header_name_is(name, "origin")) {
                    count(found.origin, value);
                }
                break;
            case kKeyHeader.size():
                if (header_name_is(name, kKeyHeader)) {
                    count(found.key, value);
                }
                break;
            case kCallIdHeader.size():
                if (header_name_is(name, kCallIdHeader)) {
                    count(found.call_id, value);
                }
                break;
            case kErrorCallbackHeader.size():
                if (header_name_is(name, kErrorCallbackHeader)) {
                    count(found.error_callback, value);
                }
                break;
            case kLengthHeader.size():
                static_assert(kLengthHeader.size() == std::string_view("content-type").size());
                if (header_name_is(name, kLengthHeader)) {
                    count(found.length, value);
                } else if (header_name_is(name, "content-type")) {
                    count(found.content_type, value);
                }
                break;
            case kCallbackHeader.size():
                if (header_name_is(name, kCallbackHeader)) {
                    count(found.callback, value);
                }
                break;
            default:
                break;
        }
    }
    return found;
}

Result<BridgeCall> read_http_call_head(const HttpRequest& request, std::uint64_t& length,
                                       std::size_t longest_name) {
    return read_http_call_head(request, find_call_headers(request.headers), length, longest_name);
}

Result<BridgeCall> read_http_call_head(const HttpRequest& request, const CallHeaders& headers,
                                       std::uint64_t& length, std::size_t longest_name) {
    BridgeCall call;
    call.name = QUIVO_TRY(name_from_address(request.address, longest_name));
    const std::string* callback = QUIVO_TRY(single_header(headers.callback, kCallbackHeader));
    call.callback = QUIVO_TRY(parse_callback_number(*callback));
    const std::string* error_callback =
        QUIVO_TRY(single_header(headers.error_callback, kErrorCallbackHeader));
    call.error_callback = QUIVO_TRY(parse_callback_number(*error_callback));
    const std::string* id = QUIVO_TRY(single_header(headers.call_id, kCallIdHeader));
    call.id = QUIVO_TRY(parse_call_id(*id));
    const std::string* announced = QUIVO_TRY(single_header(headers.length, kLengthHeader));
    const auto [end, error] =
        std::from_chars(announced->data(), announced->data() + announced->size(), length);
    if (announced->empty() || error != std::errc() ||
        end != announced->data() + announced->size()) {
        return Error::message("the call's body length must be a number");
    }
    if (length > kMaxBridgePayloadBytes) {
        return payload_too_large();
    }
    return call;
}

Status read_http_payload(const HttpRequest& request, BridgeCall& call) {
    return read_http_payload(request, find_call_headers(request.headers), call);
}

Status read_http_payload(const HttpRequest& request, const CallHeaders& headers, BridgeCall& call) {
    if (request.body.size() > kMaxBridgePayloadBytes) {
        return payload_too_large();
    }
    if (is_binary_type(headers.content_type)) {
        call.binary = true;
        call.bytes = request.body;
        return success();
    }
    if (request.body.empty()) {
        return success();  // no payload: null
    }
    const std::string_view text(reinterpret_cast<const char*>(request.body.data()),
                                request.body.size());
    if (!parse_json(text, call.document)) {
        return unparsed_payload(text);
    }
    return success();
}

Result<BridgeCall> read_http_call(const HttpRequest& request) {
    std::uint64_t length = 0;
    BridgeCall call = QUIVO_TRY(read_http_call_head(request, length, kMaxPostedHeadBytes));
    QUIVO_TRY(read_http_payload(request, call));
    return call;
}

Result<PostedHead> read_posted_head(std::string_view text) {
    // For {"x":1,"payload":[2]} the member is at 7 and its value at 17; the head becomes {"x":1}.
    // The payload is neither copied nor parsed here.
    const auto [member, value] = find_payload_member(text, kMaxPostedHeadBytes);
    // The members before the payload, closed into an object of their own.
    std::string head;
    if (member != std::string_view::npos) {
        std::string_view before = text.substr(0, member);
        while (!before.empty() && is_space(before.back())) {
            before.remove_suffix(1);
        }
        // Before a member there can only be a comma or the opening brace. The comma is then turned
        // into the closing brace, since JSON allows none at the end.
        if (before.empty() || (before.back() != ',' && before.back() != '{')) {
            return Error::message("the posted call is not an object of its members");
        }
        head.assign(before);
        if (head.back() == ',') {
            head.back() = '}';
        } else {
            head.push_back('}');
        }
    } else if (text.size() <= kMaxPostedHeadBytes) {
        head.assign(text);  // no payload at all
    } else {
        return Error::message("the posted call's head cannot be read");
    }
    rapidjson::Document fields;
    if (!parse_json(head, fields) || !fields.IsObject()) {
        return Error::message("the posted call's head cannot be read");
    }
    PostedHead read;
    // A real value never starts at 0, as its name comes before it, so 0 can mean that there is no
    // payload.
    read.payload_start = member != std::string_view::npos ? value : 0;
    constexpr std::string_view kKnown[] = {kPostedKey,   kPostedName,   kPostedCallback,
                                           kPostedError, kPostedCallId, kPostedBinary};
    // One bit for each entry of kKnown, to catch a repeated member. Other names set no bit and are
    // ignored.
    unsigned seen = 0;
    for (const auto& field : std::as_const(fields).GetObject()) {
        const std::string_view name(field.name.GetString(), field.name.GetStringLength());
        const rapidjson::Value& given = field.value;
        // The client writes no nested value, and each member once.
        if (given.IsObject() || given.IsArray()) {
            return Error::message("the posted call's head cannot be read");
        }
        for (std::size_t known = 0; known < std::size(kKnown); ++known) {
            if (name == kKnown[known]) {
                if ((seen & (1u << known)) != 0) {
                    return Error::message("the posted call's head cannot be read");
                }
                seen |= 1u << known;
            }
        }
        // Stays empty for a value that is not a string, so a key or name of the wrong type reads
        // as empty.
        const std::string_view text_value =
            given.IsString() ? std::string_view(given.GetString(), given.GetStringLength())
                             : std::string_view();
        if (name == kPostedKey) {
            read.key.assign(text_value);
        } else if (name == kPostedName) {
            read.call.name.assign(text_value);
        } else if (name == kPostedCallback && given.IsUint()) {
            // A value of the wrong type is no error here: the has_ flag stays false, and the
            // caller must check it before using the number.
            read.call.callback = given.GetUint();
            read.has_callback = true;
        } else if (name == kPostedError && given.IsUint()) {
            read.call.error_callback = given.GetUint();
            read.has_error_callback = true;
        } else if (name == kPostedCallId && given.IsString()) {
            const auto id = parse_call_id(text_value);
            // A malformed id does not fail the head either; it leaves has_id false and the id 0.
            read.has_id = id.ok();
            read.call.id = id.ok() ? *id : 0;
        } else if (name == kPostedBinary) {
            read.call.binary = given.IsBool() && given.GetBool();
        }
    }
    return read;
}

Status read_posted_payload(std::string_view text, PostedHead& head) {
    if (head.payload_start == 0) {
        return success();  // no payload: null
    }
    std::string_view value = text.substr(head.payload_start);
    while (!value.empty() && is_space(value.back())) {
        value.remove_suffix(1);
    }
    if (value.empty() || value.back() != '}') {
        return Error::message("the call's payload is not valid JSON");
    }
    value.remove_suffix(1);
    BridgeCall& call = head.call;
    if (call.binary) {
        // Up to "255," a byte.
        if (value.size() > kMaxBridgePayloadBytes * 4 + 64) {
            return payload_too_large();
        }
        QUIVO_TRY(read_byte_list(value, call.owned_bytes));
        call.bytes = call.owned_bytes;
        return success();
    }
    if (value.size() > kMaxBridgePayloadBytes) {
        return payload_too_large();
    }
    if (!parse_json(value, call.document)) {
        return unparsed_payload(value);
    }
    return success();
}

}  // namespace quivo
