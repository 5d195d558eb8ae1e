#include "base64.h"

namespace quivo::engine_runtime {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digit(char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned value = static_cast<unsigned char>(bytes[i]) << 16 |
                               static_cast<unsigned char>(bytes[i + 1]) << 8 |
                               static_cast<unsigned char>(bytes[i + 2]);
        text += kAlphabet[value >> 18 & 63];
        text += kAlphabet[value >> 12 & 63];
        text += kAlphabet[value >> 6 & 63];
        text += kAlphabet[value & 63];
    }
    if (i < bytes.size()) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        const bool two = i + 1 < bytes.size();
        if (two) {
            value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        }
        text += kAlphabet[value >> 18 & 63];
        text += kAlphabet[value >> 12 & 63];
        text += two ? kAlphabet[value >> 6 & 63] : '=';
        text += '=';
    }
    return text;
}

std::optional<std::string> base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const int padding = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
        unsigned value = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const int d = j >= 4 - static_cast<std::size_t>(padding) ? 0 : digit(text[i + j]);
            if (d < 0) {
                return std::nullopt;
            }
            value = value << 6 | static_cast<unsigned>(d);
        }
        bytes += static_cast<char>(value >> 16 & 0xFF);
        if (padding < 2) {
            bytes += static_cast<char>(value >> 8 & 0xFF);
        }
        if (padding < 1) {
            bytes += static_cast<char>(value & 0xFF);
        }
    }
    return bytes;
}

}  // namespace quivo::engine_runtime
