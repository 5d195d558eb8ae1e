// A version number of the form MAJOR.MINOR.PATCH[-PRE-RELEASE][+BUILD], read strictly: three
// numbers without leading zeros, dot-separated identifiers of [0-9A-Za-z-] after "-" and "+",
// numeric pre-release identifiers without leading zeros.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace quivo {

struct SemanticVersion {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::optional<std::string> pre_release;  // without the leading "-"
    std::optional<std::string> build;        // without the leading "+"

    static Result<SemanticVersion> parse(std::string_view text);

    std::string to_string() const;

    friend bool operator==(const SemanticVersion&, const SemanticVersion&) = default;
};

}  // namespace quivo
