#include "core/config/semantic_version.h"

#include <limits>

namespace quivo {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for empty text as well, so callers rule that out themselves.
bool all_digits(std::string_view text) {
    for (char c : text) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

// A version number: digits only, no leading zero unless it is "0", and within 64 bits.
std::optional<std::uint64_t> read_number(std::string_view text) {
    if (text.empty() || !all_digits(text) || (text.size() > 1 && text[0] == '0')) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Checks before multiplying, so the value never wraps. With 1844674407370955161 read so
        // far, a next digit of 5 reaches the 64-bit maximum exactly, and 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

// Dot-separated, non-empty identifiers. Numeric pre-release identifiers take part in ordering,
// so they must not carry leading zeros; build identifiers may.
bool valid_identifiers(std::string_view text, bool numeric_without_leading_zero) {
    while (true) {
        const auto dot = text.find('.');
        const auto identifier = text.substr(0, dot);
        // Catches empty text, doubled dots and a dot at the end: after "rc." the remaining text is
        // empty.
        if (identifier.empty()) {
            return false;
        }
        for (char c : identifier) {
            if (!is_identifier_char(c)) {
                return false;
            }
        }
        // Refuses "01" but lets "0" and "01a" through, as the latter is not purely numeric.
        if (numeric_without_leading_zero && identifier.size() > 1 && identifier[0] == '0' &&
            all_digits(identifier)) {
            return false;
        }
        if (dot == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(dot + 1);
    }
}

}  // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    const auto fail = [&](std::string_view why) {
        return Error::message("invalid version \"" + std::string(text) + "\": " + std::string(why));
    };
    SemanticVersion version;
    std::string_view rest = text;

    if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
        const auto build = rest.substr(plus + 1);
        if (!valid_identifiers(build, false)) {
            return fail("malformed build metadata");
        }
        version.build = std::string(build);
        rest = rest.substr(0, plus);
    }
    if (const auto minus = rest.find('-'); minus != std::string_view::npos) {
        const auto pre_release = rest.substr(minus + 1);
        if (!valid_identifiers(pre_release, true)) {
            return fail("malformed pre-release");
        }
        version.pre_release = std::string(pre_release);
        rest = rest.substr(0, minus);
    }

    std::uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto dot = rest.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) {
            return fail("expected three numbers separated by dots");
        }
        const auto number = read_number(rest.substr(0, dot));
        if (!number) {
            return fail("malformed number");
        }
        *parts[i] = *number;
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    }
    return version;
}

std::string SemanticVersion::to_string() const {
    std::string text =
        std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
    if (pre_release) {
        text += '-' + *pre_release;
    }
    if (build) {
        text += '+' + *build;
    }
    return text;
}

}  // namespace quivo
