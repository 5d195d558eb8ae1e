/*
 * Builds and rewrites addresses for the local origin by joining strings, without parsing or
 * checking them as URLs. first_address sorts the start page by its beginning, from the most
 * complete form to a plain relative path, and to_local_origin_form moves a scheme word into the
 * host name.
 */
#include "core/content/local_origin.h"

namespace quivo {
namespace {

std::string_view http_scheme(bool secure_form) {
    return secure_form ? "https://" : "http://";
}

// True for an address that names its own scheme ("https:", "mailto:"), which no base changes.
bool has_scheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = address[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // Digits, "+", "-" and "." count only after the first character. A "/" before the colon
        // ends the test, so "docs/a:b" stays relative.
        if (!letter && !(i > 0 && other)) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string local_origin(std::string_view scheme_word, bool secure_form) {
    std::string origin(http_scheme(secure_form));
    origin += scheme_word;
    origin += ".localhost";
    return origin;
}

std::string first_address(std::string_view start_page, std::string_view scheme_word,
                          bool secure_form) {
    std::string base = local_origin(scheme_word, secure_form) + "/";
    if (start_page == "index.html" || start_page.empty()) {
        return base;
    }
    if (has_scheme(start_page)) {
        return std::string(start_page);
    }
    if (start_page.starts_with("//")) {
        return std::string(secure_form ? "https:" : "http:") + std::string(start_page);
    }
    if (start_page.front() == '/') {
        return local_origin(scheme_word, secure_form) + std::string(start_page);
    }
    return base + std::string(start_page);
}

std::string to_local_origin_form(std::string_view address,
                                 std::span<const std::string_view> scheme_words, bool secure_form) {
    for (std::string_view word : scheme_words) {
        if (address.size() > word.size() + 3 && address.starts_with(word) &&
            address.substr(word.size(), 3) == "://") {
            std::string rewritten(http_scheme(secure_form));
            rewritten += word;
            rewritten += '.';
            rewritten += address.substr(word.size() + 3);
            return rewritten;
        }
    }
    return std::string(address);
}

}  // namespace quivo
