#include "core/base/url.h"

#include <array>
#include <vector>

namespace quivo {
namespace {

bool is_alpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
bool is_hex_digit(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char to_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// What each character may be in a component, one bit per class: unreserved characters and
// sub-delims are allowed in every component, the others only where a component names them.
// A table, because every intercepted request's address is checked character by character.
enum UriCharClass : std::uint8_t {
    kUnreservedOrSubDelim = 1,
    kColon = 2,
    kAt = 4,
    kSlash = 8,
    kQuestionMark = 16,
    kBrowserPathExtra = 32,   // "[", "]", "|": left raw in paths by a browser's URL parser
    kBrowserQueryExtra = 64,  // "{", "}", "^", "`", "\": also left raw in its queries
    kHash = 128,              // left raw in its fragments
};

constexpr std::array<std::uint8_t, 256> kUriCharClasses = [] {
    std::array<std::uint8_t, 256> table{};
    const auto mark = [&](std::string_view chars, std::uint8_t bit) {
        for (const char c : chars) {
            table[static_cast<unsigned char>(c)] |= bit;
        }
    };
    for (char c = 'a'; c <= 'z'; ++c) {
        table[static_cast<unsigned char>(c)] = kUnreservedOrSubDelim;
        table[static_cast<unsigned char>(c - 'a' + 'A')] = kUnreservedOrSubDelim;
    }
    for (char c = '0'; c <= '9'; ++c) {
        table[static_cast<unsigned char>(c)] = kUnreservedOrSubDelim;
    }
    mark("-._~", kUnreservedOrSubDelim);
    mark("!$&'()*+,;=", kUnreservedOrSubDelim);
    mark(":", kColon);
    mark("@", kAt);
    mark("/", kSlash);
    mark("?", kQuestionMark);
    mark("[]|", kBrowserPathExtra);
    mark("{}^`\\", kBrowserQueryExtra);
    mark("#", kHash);
    return table;
}();

// The characters each component allows beyond percent triplets.
constexpr std::uint8_t kUserinfoChars = kUnreservedOrSubDelim | kColon;
constexpr std::uint8_t kRegNameChars = kUnreservedOrSubDelim;
constexpr std::uint8_t kPathChars = kUnreservedOrSubDelim | kColon | kAt | kSlash;
constexpr std::uint8_t kQueryChars = kPathChars | kQuestionMark;

// What a reading accepts in the components a browser writes differently from RFC 3986.
struct UriRules {
    std::uint8_t path;
    std::uint8_t query;
    std::uint8_t fragment;
    bool lone_percent;  // a "%" that starts no "%XX" triplet passes as it is
};

constexpr UriRules kStrictRules{kPathChars, kQueryChars, kQueryChars, false};
constexpr UriRules kBrowserRules{
    kPathChars | kBrowserPathExtra,
    kQueryChars | kBrowserPathExtra | kBrowserQueryExtra,
    kQueryChars | kBrowserPathExtra | kBrowserQueryExtra | kHash,
    true,
};

// Empty when `text` is made only of the character classes `allowed` and well-formed percent
// triplets (or, with `lone_percent`, any percent sign); otherwise why not.
std::string check_characters(std::string_view text, std::uint8_t allowed,
                             std::string_view component, bool lone_percent = false) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((kUriCharClasses[static_cast<unsigned char>(c)] & allowed) != 0) {
            continue;
        }
        if (c != '%') {
            return "character not allowed in the " + std::string(component);
        }
        if (i + 2 >= text.size() || !is_hex_digit(text[i + 1]) || !is_hex_digit(text[i + 2])) {
            if (lone_percent) {
                continue;
            }
            return "malformed percent-encoding in the " + std::string(component);
        }
        i += 2;
    }
    return {};
}

bool valid_scheme(std::string_view text) {
    if (text.empty() || !is_alpha(text[0])) {
        return false;
    }
    for (char c : text) {
        if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') {
            return false;
        }
    }
    return true;
}

// dec-octet "." dec-octet "." dec-octet "." dec-octet, each 0 to 255 without leading zeros.
bool valid_ipv4(std::string_view text) {
    for (int i = 0; i < 4; ++i) {
        const auto dot = text.find('.');
        if ((i < 3) == (dot == std::string_view::npos)) {
            return false;
        }
        const auto octet = text.substr(0, dot);
        if (octet.empty() || octet.size() > 3 || (octet.size() > 1 && octet[0] == '0')) {
            return false;
        }
        int value = 0;
        for (char c : octet) {
            if (!is_digit(c)) {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        if (value > 255) {
            return false;
        }
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    }
    return true;
}

// Counts the 16-bit pieces of one side of an IPv6 address ("a:b:c", an IPv4 tail counting
// two); false when a piece is malformed.
bool count_ipv6_pieces(std::string_view text, bool ipv4_tail_allowed, int& count) {
    count = 0;
    if (text.empty()) {
        return true;
    }
    while (true) {
        const auto colon = text.find(':');
        const auto piece = text.substr(0, colon);
        if (colon == std::string_view::npos && ipv4_tail_allowed &&
            piece.find('.') != std::string_view::npos) {
            count += 2;
            return valid_ipv4(piece);
        }
        if (piece.empty() || piece.size() > 4) {
            return false;
        }
        for (char c : piece) {
            if (!is_hex_digit(c)) {
                return false;
            }
        }
        ++count;
        if (colon == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(colon + 1);
    }
}

bool valid_ipv6(std::string_view text) {
    const auto gap = text.find("::");
    int left = 0;
    int right = 0;
    if (gap == std::string_view::npos) {
        return count_ipv6_pieces(text, true, left) && left == 8;
    }
    if (text.find("::", gap + 1) != std::string_view::npos) {
        return false;
    }
    return count_ipv6_pieces(text.substr(0, gap), false, left) &&
           count_ipv6_pieces(text.substr(gap + 2), true, right) && left + right <= 7;
}

// "v" 1*HEXDIG "." 1*( unreserved / sub-delims / ":" )
bool valid_ip_future(std::string_view text) {
    if (text.size() < 4 || (text[0] != 'v' && text[0] != 'V')) {
        return false;
    }
    const auto dot = text.find('.');
    if (dot == std::string_view::npos || dot < 2 || dot + 1 == text.size()) {
        return false;
    }
    for (std::size_t i = 1; i < dot; ++i) {
        if (!is_hex_digit(text[i])) {
            return false;
        }
    }
    for (std::size_t i = dot + 1; i < text.size(); ++i) {
        const char c = text[i];
        if ((kUriCharClasses[static_cast<unsigned char>(c)] & (kUnreservedOrSubDelim | kColon)) ==
            0) {
            return false;
        }
    }
    return true;
}

// The host is case-insensitive; letters are kept in lower case except inside percent
// triplets, whose hex digits are not letters of the name.
std::string lower_host(std::string_view host) {
    std::string lowered;
    lowered.reserve(host.size());
    for (std::size_t i = 0; i < host.size(); ++i) {
        if (host[i] == '%') {
            lowered.append(host.substr(i, 3));
            i += 2;
        } else {
            lowered.push_back(to_lower(host[i]));
        }
    }
    return lowered;
}

// Checks an authority against its grammar: empty when it is well-formed, otherwise why not. Its
// parts go into `view`.
std::string read_authority(std::string_view text, UrlView& view) {
    if (const auto at = text.find('@'); at != std::string_view::npos) {
        const auto userinfo = text.substr(0, at);
        if (auto why = check_characters(userinfo, kUserinfoChars, "user information");
            !why.empty()) {
            return why;
        }
        view.userinfo = userinfo;
        text.remove_prefix(at + 1);
    }

    std::string_view host;
    std::string_view after_host;
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) {
            return "IP literal without a closing \"]\"";
        }
        const auto literal = text.substr(1, close - 1);
        if (!valid_ipv6(literal) && !valid_ip_future(literal)) {
            return "malformed IP literal";
        }
        host = text.substr(0, close + 1);
        after_host = text.substr(close + 1);
        if (!after_host.empty() && after_host[0] != ':') {
            return "unexpected text after the IP literal";
        }
    } else {
        const auto colon = text.find(':');
        host = text.substr(0, colon);
        after_host = colon == std::string_view::npos ? std::string_view{} : text.substr(colon);
        if (auto why = check_characters(host, kRegNameChars, "host"); !why.empty()) {
            return why;
        }
    }

    std::optional<std::uint16_t> port;
    if (!after_host.empty()) {
        const auto digits = after_host.substr(1);
        std::uint32_t value = 0;
        for (char c : digits) {
            if (!is_digit(c)) {
                return "port is not a number";
            }
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
            if (value > 65535) {
                return "port out of range";
            }
        }
        if (!digits.empty()) {
            port = static_cast<std::uint16_t>(value);
        }
    }
    view.host = host;
    view.port = port;
    return {};
}

// Where the first ":", "/", "?" or "#" is, or npos: the end of a scheme when it is a ":".
std::size_t find_scheme_end(std::string_view text) noexcept {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':' || c == '/' || c == '?' || c == '#') {
            return i;
        }
    }
    return std::string_view::npos;
}

// Checks a URI (or, unless `scheme_required`, a relative reference) against the grammar, with
// `rules` for the characters of its path, query and fragment: empty when it is well-formed,
// otherwise why not. Its components go into `view`, so that checking an address costs no
// allocation.
std::string read_uri_reference(std::string_view text, bool scheme_required, const UriRules& rules,
                               UrlView& view) {
    std::string_view rest = text;

    // The split of RFC 3986 appendix B, each part then checked against its grammar.
    bool has_scheme = false;
    const auto scheme_end = find_scheme_end(rest);
    if (scheme_end != std::string_view::npos && scheme_end > 0 && rest[scheme_end] == ':') {
        const auto scheme = rest.substr(0, scheme_end);
        if (!valid_scheme(scheme)) {
            return "malformed scheme";
        }
        has_scheme = true;
        view.scheme = scheme;
        rest.remove_prefix(scheme_end + 1);
    } else if (scheme_required) {
        return "no scheme";
    }

    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        const auto fragment = rest.substr(hash + 1);
        if (auto why = check_characters(fragment, rules.fragment, "fragment", rules.lone_percent);
            !why.empty()) {
            return why;
        }
        view.fragment = fragment;
        rest = rest.substr(0, hash);
    }
    if (const auto question = rest.find('?'); question != std::string_view::npos) {
        const auto query = rest.substr(question + 1);
        if (auto why = check_characters(query, rules.query, "query", rules.lone_percent);
            !why.empty()) {
            return why;
        }
        view.query = query;
        rest = rest.substr(0, question);
    }
    bool has_authority = false;
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (auto why = read_authority(rest.substr(0, slash), view); !why.empty()) {
            return why;
        }
        has_authority = true;
        view.has_authority = true;
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    }
    if (auto why = check_characters(rest, rules.path, "path", rules.lone_percent); !why.empty()) {
        return why;
    }
    // A relative path's first segment must not look like a scheme.
    if (!has_scheme && !has_authority &&
        rest.substr(0, rest.find('/')).find(':') != std::string_view::npos) {
        return "colon in the first segment of a relative path";
    }
    view.path = rest;
    return {};
}

Result<UrlView> read_uri_view(std::string_view text, bool scheme_required, const UriRules& rules) {
    UrlView view;
    if (auto why = read_uri_reference(text, scheme_required, rules, view); !why.empty()) {
        return Error::message("invalid URI \"" + std::string(text) + "\": " + why);
    }
    return view;
}

// The view's components as owned text, the scheme and the host in lower case.
Url to_url(const UrlView& view) {
    Url url;
    if (!view.scheme.empty()) {
        url.scheme.emplace();
        for (const char c : view.scheme) {
            url.scheme->push_back(to_lower(c));
        }
    }
    if (view.has_authority) {
        UrlAuthority& authority = url.authority.emplace();
        if (view.userinfo) {
            authority.userinfo = std::string(*view.userinfo);
        }
        authority.host = lower_host(view.host);
        authority.port = view.port;
    }
    url.path = std::string(view.path);
    if (view.query) {
        url.query = std::string(*view.query);
    }
    if (view.fragment) {
        url.fragment = std::string(*view.fragment);
    }
    return url;
}

Result<Url> parse_uri_reference(std::string_view text, bool scheme_required,
                                const UriRules& rules) {
    Result<UrlView> view = read_uri_view(text, scheme_required, rules);
    if (!view) {
        return view.error();
    }
    return to_url(*view);
}

// RFC 3986 section 5.2.3.
std::string merge_paths(const Url& base, std::string_view reference_path) {
    if (base.authority && base.path.empty()) {
        return "/" + std::string(reference_path);
    }
    const auto slash = base.path.rfind('/');
    if (slash == std::string::npos) {
        return std::string(reference_path);
    }
    return base.path.substr(0, slash + 1) + std::string(reference_path);
}

}  // namespace

Result<Url> Url::parse(std::string_view text) {
    return parse_uri_reference(text, true, kStrictRules);
}

Result<Url> Url::parse_reference(std::string_view text) {
    return parse_uri_reference(text, false, kStrictRules);
}

Result<Url> Url::parse_browser_address(std::string_view text) {
    return parse_uri_reference(text, true, kBrowserRules);
}

bool is_valid_uri(std::string_view text) {
    UrlView ignored;
    return read_uri_reference(text, true, kStrictRules, ignored).empty();
}

Result<UrlView> read_browser_address(std::string_view text) {
    return read_uri_view(text, true, kBrowserRules);
}

bool is_browser_address(std::string_view text) {
    UrlView ignored;
    return read_uri_reference(text, true, kBrowserRules, ignored).empty();
}

std::string remove_dot_segments(std::string_view path) {
    // RFC 3986 section 5.2.4, with the output buffer kept as a stack of segments, each with
    // its leading "/" when it has one.
    std::vector<std::string_view> output;
    std::string_view input = path;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../")) {
            input.remove_prefix(3);
            if (!output.empty()) {
                output.pop_back();
            }
        } else if (input == "/..") {
            input = "/";
            if (!output.empty()) {
                output.pop_back();
            }
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            const auto next = input.find('/', input[0] == '/' ? 1 : 0);
            output.push_back(input.substr(0, next));
            input = next == std::string_view::npos ? std::string_view{} : input.substr(next);
        }
    }
    std::string result;
    for (const auto segment : output) {
        result.append(segment);
    }
    return result;
}

Url Url::resolve(const Url& reference) const {
    // RFC 3986 section 5.2.2, strict: a reference with a scheme is taken as it is.
    Url target;
    if (reference.scheme) {
        target = reference;
        target.path = remove_dot_segments(reference.path);
        return target;
    }
    target.scheme = scheme;
    if (reference.authority) {
        target.authority = reference.authority;
        target.path = remove_dot_segments(reference.path);
        target.query = reference.query;
    } else {
        target.authority = authority;
        if (reference.path.empty()) {
            target.path = path;
            target.query = reference.query ? reference.query : query;
        } else {
            target.path = remove_dot_segments(reference.path.starts_with('/')
                                                  ? reference.path
                                                  : merge_paths(*this, reference.path));
            target.query = reference.query;
        }
    }
    target.fragment = reference.fragment;
    return target;
}

std::string Url::to_string() const {
    std::string text;
    if (scheme) {
        text += *scheme + ':';
    }
    if (authority) {
        text += "//";
        if (authority->userinfo) {
            text += *authority->userinfo + '@';
        }
        text += authority->host;
        if (authority->port) {
            text += ':' + std::to_string(*authority->port);
        }
    }
    // Without an authority a path that begins with "//" would read back as one; "/." keeps
    // its meaning (such a path can come out of resolving "..//x" against a path-only base).
    if (!authority && path.starts_with("//")) {
        text += "/.";
    }
    text += path;
    if (query) {
        text += '?' + *query;
    }
    if (fragment) {
        text += '#' + *fragment;
    }
    return text;
}

}  // namespace quivo
