#include "core/web_resource_answer.h"

#include <array>
#include <utility>

#include "core/http_reason_phrase.h"

namespace quivo {

namespace {

constexpr char to_ascii_lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The characters of an HTTP token (RFC 9110 section 5.6.2), as a table: names are checked for
// every header of every answer.
constexpr std::array<bool, 256> kTokenChars = [] {
    std::array<bool, 256> table{};
    for (char c = '0'; c <= '9'; ++c) {
        table[static_cast<unsigned char>(c)] = true;
    }
    for (char c = 'a'; c <= 'z'; ++c) {
        table[static_cast<unsigned char>(c)] = true;
        table[static_cast<unsigned char>(c - 'a' + 'A')] = true;
    }
    for (const char c : std::string_view("!#$%&'*+-.^_`|~")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}();

}  // namespace

bool is_header_value_safe(std::string_view value) noexcept {
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte != '\t' && (byte < 0x20 || byte > 0x7E)) {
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
        if (!kTokenChars[static_cast<unsigned char>(c)]) {
            return false;
        }
    }
    return true;
}

std::string header_block(const HeaderList& headers) {
    std::size_t length = 0;
    for (const auto& [name, value] : headers) {
        length += name.size() + value.size() + 3;
    }
    std::string block;
    block.reserve(length);
    for (const auto& [name, value] : headers) {
        if (!is_header_name_safe(name) || !is_header_value_safe(value)) {
            continue;
        }
        const std::size_t name_start = block.size();
        block.append(name);
        for (std::size_t i = name_start; i < block.size(); ++i) {
            block[i] = to_ascii_lower(block[i]);
        }
        block.append(": ");
        block.append(value);
        block.push_back('\n');
    }
    return block;
}

WebResourceAnswer bad_request_answer() {
    return WebResourceAnswer{400, std::string(http_reason_phrase(400)), {}, {}};
}

Parsed<WebResourceAnswer> to_web_resource_answer(HttpAnswer answer) {
    if (!answer_body_fits(answer.body.size())) {
        return Parsed<WebResourceAnswer>::failure("an answer body of " +
                                                  std::to_string(answer.body.size()) +
                                                  " bytes is too large for the web view");
    }
    return WebResourceAnswer{answer.status, std::string(http_reason_phrase(answer.status)),
                             header_block(answer.headers), std::move(answer.body)};
}

}  // namespace quivo
