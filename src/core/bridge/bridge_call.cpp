#include "core/bridge/bridge_call.h"

#include <charconv>

#include "core/base/percent_decoding.h"
#include "core/base/utf8_text.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/header_lookup.h"
#include "core/bridge/json_reading.h"

namespace quivo {
namespace {

constexpr std::string_view kBinaryType = "application/octet-stream";

// The call scheme's addresses are "<word>://localhost/<percent-encoded name>".
Result<std::string> name_from_address(std::string_view address) {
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
    path = path.substr(0, path.find_first_of("?#"));
    std::string name = percent_decode(path);
    if (name.empty() || !is_valid_utf8(name)) {
        return Error::message("the call's operation name cannot be decoded");
    }
    return name;
}

Result<std::uint32_t> header_callback(const HttpRequest& request, std::string_view header) {
    const HeaderMatch match = find_single_header(request.headers, header);
    if (match.count != 1) {
        return Error::message("the call needs exactly one " + std::string(header) + " header");
    }
    return parse_callback_number(*match.value);
}

bool is_binary_type(const HttpRequest& request) {
    const HeaderMatch type = find_single_header(request.headers, "content-type");
    return type.count == 1 && std::string_view(*type.value).starts_with(kBinaryType);
}

Result<std::uint32_t> member_callback(const rapidjson::Value& posted, const char* member) {
    const auto found = posted.FindMember(member);
    if (found == posted.MemberEnd() || !found->value.IsUint()) {
        return Error::message("the call's " + std::string(member) + " is not a callback number");
    }
    return static_cast<std::uint32_t>(found->value.GetUint());
}

}  // namespace

Result<std::uint32_t> parse_callback_number(std::string_view text) {
    std::uint32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return Error::message("a callback number must be a number");
    }
    return number;
}

Result<BridgeCall> read_http_call(const HttpRequest& request) {
    BridgeCall call;
    call.name = QUIVO_TRY(name_from_address(request.address));
    call.callback = QUIVO_TRY(header_callback(request, kCallbackHeader));
    call.error_callback = QUIVO_TRY(header_callback(request, kErrorCallbackHeader));
    if (request.body.size() > kMaxBridgePayloadBytes) {
        return Error::message("the call's payload is larger than the shell accepts");
    }
    if (is_binary_type(request)) {
        call.binary = true;
        call.bytes = request.body;
        return call;
    }
    if (request.body.empty()) {
        return call;  // no payload: null
    }
    const std::string_view text(reinterpret_cast<const char*>(request.body.data()),
                                request.body.size());
    if (!parse_json(text, call.document)) {
        return Error::message("the call's payload is not valid JSON");
    }
    return call;
}

Result<BridgeCall> read_posted_call(rapidjson::Document posted) {
    // Looked up through a constant view: one iterator type on both sides of each comparison.
    const rapidjson::Value& fields = posted;
    BridgeCall call;
    call.error_callback = QUIVO_TRY(member_callback(fields, kPostedError.data()));
    call.callback = QUIVO_TRY(member_callback(fields, kPostedCallback.data()));
    const auto name = fields.FindMember(kPostedName.data());
    if (name == fields.MemberEnd() || !name->value.IsString() ||
        name->value.GetStringLength() == 0) {
        return Error::message("the call names no operation");
    }
    call.name.assign(name->value.GetString(), name->value.GetStringLength());
    const auto binary = fields.FindMember(kPostedBinary.data());
    call.binary = binary != fields.MemberEnd() && binary->value.IsBool() && binary->value.GetBool();
    const auto payload = fields.FindMember(kPostedPayload.data());
    if (payload != fields.MemberEnd() && call.binary) {
        const rapidjson::Value& list = payload->value;
        if (!list.IsArray() || list.Size() > kMaxBridgePayloadBytes) {
            return Error::message("the call's raw payload is not a list of bytes");
        }
        call.owned_bytes.reserve(list.Size());
        for (const auto& byte : list.GetArray()) {
            if (!byte.IsUint() || byte.GetUint() > 255) {
                return Error::message("the call's raw payload is not a list of bytes");
            }
            call.owned_bytes.push_back(static_cast<std::uint8_t>(byte.GetUint()));
        }
        call.bytes = call.owned_bytes;
    }
    // The members live in the document's own memory, which moves with it.
    const rapidjson::Value* member = payload != fields.MemberEnd() ? &payload->value : nullptr;
    call.document = std::move(posted);
    call.posted_payload = call.binary ? nullptr : member;
    if (call.posted_payload == nullptr) {
        call.document.SetNull();
    }
    return call;
}

const rapidjson::Value& BridgeCall::payload() const {
    if (posted_payload != nullptr) {
        return *posted_payload;
    }
    return document;
}

}  // namespace quivo
