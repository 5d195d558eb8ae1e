#include "core/bridge/bridge_call.h"

#include <charconv>

#include "core/base/percent_decoding.h"
#include "core/base/utf8_text.h"
#include "core/bridge/bridge_names.h"
#include "core/bridge/header_lookup.h"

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

Result<std::uint32_t> member_callback(const nlohmann::json& posted, std::string_view member) {
    const auto found = posted.find(member);
    if (found == posted.end() || !found->is_number_unsigned()) {
        return Error::message("the call's " + std::string(member) + " is not a callback number");
    }
    const auto number = found->get<std::uint64_t>();
    if (number > UINT32_MAX) {
        return Error::message("the call's " + std::string(member) + " is not a callback number");
    }
    return static_cast<std::uint32_t>(number);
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
    call.payload = nlohmann::json::parse(request.body.begin(), request.body.end(), nullptr, false);
    if (call.payload.is_discarded()) {
        return Error::message("the call's payload is not valid JSON");
    }
    return call;
}

Result<BridgeCall> read_posted_call(nlohmann::json& posted) {
    BridgeCall call;
    call.error_callback = QUIVO_TRY(member_callback(posted, kPostedError));
    call.callback = QUIVO_TRY(member_callback(posted, kPostedCallback));
    const auto name = posted.find(kPostedName);
    if (name == posted.end() || !name->is_string() || name->get_ref<std::string&>().empty()) {
        return Error::message("the call names no operation");
    }
    call.name = std::move(name->get_ref<std::string&>());
    const auto binary = posted.find(kPostedBinary);
    call.binary = binary != posted.end() && binary->is_boolean() && binary->get<bool>();
    const auto payload = posted.find(kPostedPayload);
    if (payload == posted.end()) {
        return call;
    }
    if (!call.binary) {
        call.payload = std::move(*payload);
        return call;
    }
    if (!payload->is_array() || payload->size() > kMaxBridgePayloadBytes) {
        return Error::message("the call's raw payload is not a list of bytes");
    }
    call.owned_bytes.reserve(payload->size());
    for (const auto& byte : *payload) {
        if (!byte.is_number_unsigned() || byte.get<std::uint64_t>() > 255) {
            return Error::message("the call's raw payload is not a list of bytes");
        }
        call.owned_bytes.push_back(static_cast<std::uint8_t>(byte.get<std::uint64_t>()));
    }
    call.bytes = call.owned_bytes;
    return call;
}

}  // namespace quivo
