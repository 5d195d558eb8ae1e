#include "core/scheme_router.h"

#include <stdexcept>
#include <utility>

#include "core/url.h"

namespace quivo {

namespace {

// Accepts lower-case letters, digits and hyphens, starting with a letter: "app-2" passes, "2app"
// and "App" do not. Dots are refused, which keeps the word a single host label.
bool is_scheme_word(std::string_view word) noexcept {
    if (word.empty()) {
        return false;
    }
    for (const char c : word) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) {
            return false;
        }
    }
    return word.front() >= 'a' && word.front() <= 'z';
}

}  // namespace

std::string scheme_address_prefix(std::string_view word, bool secure_form) {
    std::string prefix = secure_form ? "https://" : "http://";
    prefix.append(word);
    prefix.push_back('.');
    return prefix;
}

std::string scheme_filter_pattern(std::string_view word, bool secure_form) {
    return scheme_address_prefix(word, secure_form) + '*';
}

namespace {

// Replaces every occurrence of `prefix` ("http://N.") in `address` by "N://".
std::string replace_scheme_prefix(std::string_view address, std::string_view prefix,
                                  std::string_view word) {
    std::string rewritten;
    rewritten.reserve(address.size());
    std::size_t from = 0;
    for (auto at = address.find(prefix); at != std::string_view::npos;
         at = address.find(prefix, from)) {
        rewritten.append(address.substr(from, at - from));
        rewritten.append(word);
        rewritten.append("://");
        from = at + prefix.size();
    }
    rewritten.append(address.substr(from));
    return rewritten;
}

// Only the address changes; the rest of the request is handed on as it came. Validity is checked
// on the rewritten form, since that is what the handler sees.
Parsed<HttpRequest> build_request(HttpRequest intercepted, std::string_view prefix,
                                  std::string_view word) {
    std::string address = replace_scheme_prefix(intercepted.address, prefix, word);
    if (!is_valid_uri(address)) {
        return Parsed<HttpRequest>::failure("not a valid URI: " + address);
    }
    intercepted.address = std::move(address);
    return intercepted;
}

}  // namespace

std::string rewrite_scheme_address(std::string_view address, std::string_view word,
                                   bool secure_form) {
    return replace_scheme_prefix(address, scheme_address_prefix(word, secure_form), word);
}

Parsed<HttpRequest> build_scheme_request(HttpRequest intercepted, std::string_view word,
                                         bool secure_form) {
    return build_request(std::move(intercepted), scheme_address_prefix(word, secure_form), word);
}

void SchemeRouter::add(std::string word, SchemeHandler handler) {
    if (!is_scheme_word(word)) {
        throw std::invalid_argument("not a scheme word: " + word);
    }
    for (const Scheme& scheme : schemes_) {
        if (scheme.word == word) {
            throw std::invalid_argument("scheme registered twice: " + word);
        }
    }
    // Built before the word is moved into the entry on the next line.
    std::string prefix = scheme_address_prefix(word, secure_form_);
    schemes_.push_back(Scheme{std::move(word), std::move(prefix), std::move(handler)});
}

std::vector<std::string> SchemeRouter::filter_patterns() const {
    std::vector<std::string> patterns;
    patterns.reserve(schemes_.size());
    for (const Scheme& scheme : schemes_) {
        patterns.push_back(scheme.prefix + '*');
    }
    return patterns;
}

const SchemeRouter::Scheme* SchemeRouter::scheme_for(std::string_view address) const noexcept {
    for (const Scheme& scheme : schemes_) {
        if (address.starts_with(scheme.prefix)) {
            return &scheme;
        }
    }
    return nullptr;
}

// `scheme` should be the one scheme_for() found for this address, as its prefix drives the
// rewriting. An invalid address gets a 400 without the handler being run; an answer that cannot be
// converted, such as one with too large a body, gets the same 400 afterwards.
WebResourceAnswer SchemeRouter::answer(const Scheme& scheme, HttpRequest intercepted) const {
    Parsed<HttpRequest> request = build_request(std::move(intercepted), scheme.prefix, scheme.word);
    if (!request) {
        return bad_request_answer();
    }
    Parsed<WebResourceAnswer> converted = to_web_resource_answer(scheme.handler(*request));
    if (!converted) {
        return bad_request_answer();
    }
    return std::move(converted).value();
}

}  // namespace quivo
