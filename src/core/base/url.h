// A URI as RFC 3986 defines it, read strictly: every component is checked against the grammar,
// percent signs must start a "%XX" triplet, and nothing outside it (spaces, non-ASCII bytes) is
// accepted. Also relative references and their resolution against a base (RFC 3986 section 5),
// and browser addresses: the addresses a browser's URL parser writes out, which keep a few
// characters raw that RFC 3986 would have escaped.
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

    // A browser address (see read_browser_address below).
    static Result<Url> parse_browser_address(std::string_view text);

    // The target of `reference` taken relative to this URI as its base.
    Url resolve(const Url& reference) const;

    std::string to_string() const;

    friend bool operator==(const Url&, const Url&) = default;
};

bool is_valid_uri(std::string_view text);

// The components of an address as views into its text, for checks that read many addresses and
// keep none: nothing is copied or lowered.
struct UrlView {
    std::string_view scheme;  // as written; empty in a relative reference
    bool has_authority = false;
    std::optional<std::string_view> userinfo;
    std::string_view host;  // as written; an IP literal keeps its brackets
    std::optional<std::uint16_t> port;
    std::string_view path;
    std::optional<std::string_view> query;
    std::optional<std::string_view> fragment;
};

// A browser address: an absolute URI as a browser's URL parser writes out an http(s) address.
// That parser (the WHATWG URL standard, and Chromium's) leaves "[", "]" and "|" raw in paths;
// "{", "}", "|", "^", "`", "\", "[" and "]" raw in queries and fragments, and "#" in fragments;
// and a "%" that starts no "%XX" triplet as it is. Everything else follows RFC 3986 strictly:
// control characters, spaces, quotes, "<", ">" and non-ASCII bytes, which no browser sends
// raw, are refused, and so is any malformed authority.
Result<UrlView> read_browser_address(std::string_view text);
bool is_browser_address(std::string_view text);

// Removes "." and ".." segments of a path as reference resolution does.
std::string remove_dot_segments(std::string_view path);

}  // namespace quivo
