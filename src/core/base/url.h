// A URI as RFC 3986 defines it, read strictly: every component is checked against the grammar,
// percent signs must start a "%XX" triplet, and nothing outside it (spaces, non-ASCII bytes) is
// accepted. Also relative references and their resolution against a base (RFC 3986 section 5).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/base/result.h"

namespace quivo {

struct UrlAuthority {
    std::optional<std::string> userinfo;
    std::string host;                   // lower case; an IP literal keeps its brackets
    std::optional<std::uint16_t> port;  // absent also when written as an empty port

    friend bool operator==(const UrlAuthority&, const UrlAuthority&) = default;
};

struct Url {
    std::optional<std::string> scheme;  // lower case; absent only in a relative reference
    std::optional<UrlAuthority> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // An absolute URI, optionally with a fragment: the scheme is required.
    static Result<Url> parse(std::string_view text);

    // A URI or a relative reference such as "index.html", "../a?b" or "//host/path".
    static Result<Url> parse_reference(std::string_view text);

    // The target of `reference` taken relative to this URI as its base.
    Url resolve(const Url& reference) const;

    std::string to_string() const;

    friend bool operator==(const Url&, const Url&) = default;
};

bool is_valid_uri(std::string_view text);

// Removes "." and ".." segments of a path as reference resolution does.
std::string remove_dot_segments(std::string_view path);

}  // namespace quivo
