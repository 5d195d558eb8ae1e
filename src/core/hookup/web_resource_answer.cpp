#include "core/hookup/web_resource_answer.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/hookup/http_reason_phrase.h"

namespace quivo {

namespace {

// The characters of an HTTP token (RFC 9110 section 5.6.2), each mapped to its lower-case form
// and every other character to 0: one look-up both checks and lowers a name, which happens for
// every header of every answer.
constexpr std::array<char, 256> kLowerTokenChars = [] {
    std::array<char, 256> table{};
    for (char c = '0'; c <= '9'; ++c) {
        table[static_cast<unsigned char>(c)] = c;
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        table[static_cast<unsigned char>(c)] = c;
        table[static_cast<unsigned char>(c - 'a' + 'A')] = c;
    }
    for (const char c : std::string_view("!#$%&'*+-.^_`|~")) {
        table[static_cast<unsigned char>(c)] = c;
    }
    return table;
}();

constexpr bool is_header_value_char(unsigned char byte) noexcept {
    return byte == '\t' || (byte >= 0x20 && byte <= 0x7E);
}

// Writes `name` in lower case at `out` and returns the end of what it wrote, or null when the
// name is empty or not a token: one look-up per character both checks and lowers.
char* copy_lower_case_name(std::string_view name, char* out) noexcept {
    if (name.empty()) {
        return nullptr;
    }
    for (const char c : name) {
        const char lower = kLowerTokenChars[static_cast<unsigned char>(c)];
        if (lower == 0) {
            return nullptr;
        }
        *out++ = lower;
    }
    return out;
}

}  // namespace

bool is_header_value_safe(std::string_view value) noexcept {
    for (const char c : value) {
        if (!is_header_value_char(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

bool is_header_name_safe(std::string_view name) noexcept {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        if (kLowerTokenChars[static_cast<unsigned char>(c)] == 0) {
            return false;
        }
    }
    return true;
}

std::string header_block(const HeaderList& headers) {
    constexpr std::string_view kSeparator = ": ";
    std::size_t length = 0;
    for (const auto& [name, value] : headers) {
        length += name.size() + kSeparator.size() + value.size() + 1;
    }
    // Written in place, then cut to what was kept.
    std::string block(length, '\0');
    char* const start = block.data();
    char* out = start;
    for (const auto& [name, value] : headers) {
        if (!is_header_value_safe(value)) {
            continue;
        }
        char* const line_end = copy_lower_case_name(name, out);
        if (line_end == nullptr) {
            continue;
        }
        out = line_end;
        out = std::copy(kSeparator.begin(), kSeparator.end(), out);
        out = std::copy(value.begin(), value.end(), out);
        *out++ = '\n';
    }
    block.resize(static_cast<std::size_t>(out - start));
    return block;
}

WebResourceAnswer bad_request_answer() {
    return WebResourceAnswer{400, std::string(http_reason_phrase(400)), {}, {}};
}

WebResourceAnswer payload_too_large_answer() {
    return WebResourceAnswer{
        413, std::string(http_reason_phrase(413)), "access-control-allow-origin: *\n", {}};
}

Result<WebResourceAnswer> to_web_resource_answer(HttpAnswer answer) {
    if (answer.withheld) {
        WebResourceAnswer held;
        held.withheld = true;
        return held;
    }
    if (!answer_body_fits(answer.body.size())) {
        return Error::message("an answer body of " + std::to_string(answer.body.size()) +
                              " bytes is too large for the web view");
    }
    return WebResourceAnswer{answer.status, std::string(http_reason_phrase(answer.status)),
                             header_block(answer.headers), std::move(answer.body)};
}

}  // namespace quivo
