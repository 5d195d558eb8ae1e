#include "core/base/utf8_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quivo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid sequence starting at `at`, or 0 if none starts there; `consumed` is then
// how many bytes form the invalid sequence that one U+FFFD replaces.
std::size_t valid_sequence(std::string_view bytes, std::size_t at, std::size_t& consumed) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const std::uint8_t lead = byte(at);
    consumed = 1;
    if (lead < 0x80) {
        return 1;
    }
    std::size_t needed = 0;
    std::uint8_t lower = 0x80;
    std::uint8_t upper = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        if (lead == 0xE0) {
            lower = 0xA0;
        } else if (lead == 0xED) {
            upper = 0x9F;  // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        if (lead == 0xF0) {
            lower = 0x90;
        } else if (lead == 0xF4) {
            upper = 0x8F;  // nothing above U+10FFFF
        }
    } else {
        return 0;
    }
    for (std::size_t i = 1; i <= needed; ++i) {
        if (at + i >= bytes.size()) {
            return 0;
        }
        const std::uint8_t next = byte(at + i);
        if (next < lower || next > upper) {
            return 0;
        }
        lower = 0x80;
        upper = 0xBF;
        consumed = i + 1;
    }
    return needed + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) noexcept {
    std::size_t at = 0;
    while (at < bytes.size()) {
        // ASCII runs are the common case: 256 bytes at a time, in a loop of fixed length that
        // compilers turn into vector instructions, then the rest of the run eight bytes at a
        // time and byte by byte.
        while (bytes.size() - at >= 256) {
            unsigned char high_bits = 0;
            for (std::size_t i = 0; i < 256; ++i) {
                high_bits |= static_cast<unsigned char>(bytes[at + i]);
            }
            if ((high_bits & 0x80) != 0) {
                break;
            }
            at += 256;
        }
        while (bytes.size() - at >= sizeof(std::uint64_t)) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes.data() + at, sizeof word);
            if ((word & 0x8080'8080'8080'8080u) != 0) {
                break;
            }
            at += sizeof word;
        }
        while (at < bytes.size() && static_cast<std::uint8_t>(bytes[at]) < 0x80) {
            ++at;
        }
        if (at == bytes.size()) {
            break;
        }
        std::size_t consumed = 0;
        const std::size_t length = valid_sequence(bytes, at, consumed);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string repair_utf8(std::string_view bytes) {
    if (is_valid_utf8(bytes)) {
        return std::string(bytes);
    }
    std::string repaired;
    repaired.reserve(bytes.size() + 16);
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t consumed = 0;
        const std::size_t length = valid_sequence(bytes, at, consumed);
        if (length == 0) {
            repaired += kReplacement;
            at += consumed;
        } else {
            repaired.append(bytes.substr(at, length));
            at += length;
        }
    }
    return repaired;
}

bool append_utf16(std::string_view utf8, std::u16string& text) {
    // Never more units than bytes: the room is made once and trimmed after.
    const std::size_t start = text.size();
    text.resize(start + utf8.size());
    char16_t* out = text.data() + start;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<std::uint8_t>(utf8[at]);
        if (lead < 0x80) {
            *out++ = lead;
            ++at;
            continue;
        }
        std::size_t consumed = 0;
        const std::size_t length = valid_sequence(utf8, at, consumed);
        if (length == 0) {
            text.resize(start);
            return false;
        }
        std::uint32_t point = lead & (0x7Fu >> length);
        for (std::size_t i = 1; i < length; ++i) {
            point = (point << 6) | (static_cast<std::uint8_t>(utf8[at + i]) & 0x3Fu);
        }
        if (point >= 0x10000) {
            point -= 0x10000;
            *out++ = static_cast<char16_t>(0xD800 + (point >> 10));
            *out++ = static_cast<char16_t>(0xDC00 + (point & 0x3FF));
        } else {
            *out++ = static_cast<char16_t>(point);
        }
        at += length;
    }
    text.resize(static_cast<std::size_t>(out - text.data()));
    return true;
}

}  // namespace quivo
