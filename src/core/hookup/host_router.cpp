#include "core/hookup/host_router.h"

#include <algorithm>
#include <utility>

#include "core/base/program_fault.h"
#include "core/base/url.h"

namespace quivo {

namespace {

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

// Replaces every occurrence of `prefix` ("http://N.") in `address` by "N://", in place: the
// replacement is shorter than the prefix, so the text only moves towards its start and the
// request's own buffer holds the result.
void replace_scheme_prefix(std::string& address, std::string_view prefix, std::string_view word) {
    constexpr std::string_view kSeparator = "://";
    std::size_t next = address.find(prefix);
    if (next == std::string::npos) {
        return;
    }
    char* const text = address.data();
    char* out = text + next;
    while (next != std::string::npos) {
        out = std::copy(word.begin(), word.end(), out);
        out = std::copy(kSeparator.begin(), kSeparator.end(), out);
        const std::size_t from = next + prefix.size();
        next = address.find(prefix, from);
        const std::size_t end = next == std::string::npos ? address.size() : next;
        // Forwards, to a place before the source: the overlap is harmless.
        out = std::copy(text + from, text + end, out);
    }
    address.resize(static_cast<std::size_t>(out - text));
}

// Whether `address` is one of scheme N's: it begins with N's `prefix`, and it is a browser
// address without user information whose host begins with N and a dot. User information would
// make the text after the prefix a user name and another host the address's own
// (http://N.localhost@elsewhere.example/).
bool is_scheme_address(std::string_view address, std::string_view prefix, std::string_view word) {
    if (!address.starts_with(prefix)) {
        return false;
    }
    const Result<UrlView> parts = read_browser_address(address);
    return parts.ok() && !parts->userinfo && parts->host.size() > word.size() &&
           parts->host.starts_with(word) && parts->host[word.size()] == '.';
}

// The first `bound` bytes of `address`, without a percent triplet the cut would split.
std::string_view cut_address(std::string_view address, std::size_t bound) {
    if (address.size() <= bound) {
        return address;
    }
    address = address.substr(0, bound);
    const std::size_t percent = address.find('%', address.size() - 2);
    return percent == std::string_view::npos ? address : address.substr(0, percent);
}

// Turns the intercepted request into scheme N's request where it stands: true when its address
// is one of N's. The rewritten address needs no second check: the rewriting only puts "N://"
// (letters, digits, "-", ":" and "/") where "http://N." stood, and every component allows those.
bool rewrite_request(HttpRequest& request, std::string_view prefix, std::string_view word,
                     std::size_t bound = kMaxSchemeAddressBytes) {
    request.address.resize(cut_address(request.address, bound).size());
    if (!is_scheme_address(request.address, prefix, word)) {
        return false;
    }
    replace_scheme_prefix(request.address, prefix, word);
    return true;
}

}  // namespace

std::string rewrite_scheme_address(std::string_view address, std::string_view word,
                                   bool secure_form) {
    std::string rewritten(address);
    replace_scheme_prefix(rewritten, scheme_address_prefix(word, secure_form), word);
    return rewritten;
}

Result<HttpRequest> build_scheme_request(HttpRequest intercepted, std::string_view word,
                                         bool secure_form) {
    if (!rewrite_request(intercepted, scheme_address_prefix(word, secure_form), word)) {
        return Error::message("not an address of scheme " + std::string(word) + ": " +
                              intercepted.address);
    }
    return intercepted;
}

void HostRouter::add(std::string word, SchemeHandler handler, RequestBodyUse body,
                     SchemeHeadHandler head, std::size_t address_bound) {
    if (!is_scheme_word(word)) {
        throw ProgramFault("not a scheme word: " + word);
    }
    for (const Scheme& scheme : schemes_) {
        if (scheme.word == word) {
            throw ProgramFault("scheme registered twice: " + word);
        }
    }
    std::string prefix = scheme_address_prefix(word, secure_form_);
    schemes_.push_back(Scheme{std::move(word), std::move(prefix), std::move(handler), body,
                              std::move(head), address_bound});
}

std::vector<std::string> HostRouter::filter_patterns() const {
    std::vector<std::string> patterns;
    patterns.reserve(schemes_.size());
    for (const Scheme& scheme : schemes_) {
        patterns.push_back(scheme.prefix + '*');
    }
    return patterns;
}

const HostRouter::Scheme* HostRouter::scheme_for(std::string_view address) const noexcept {
    for (const Scheme& scheme : schemes_) {
        if (address.starts_with(scheme.prefix)) {
            return &scheme;
        }
    }
    return nullptr;
}

WebResourceAnswer HostRouter::answer(const Scheme& scheme, HttpRequest intercepted) const {
    if (!rewrite_request(intercepted, scheme.prefix, scheme.word, scheme.address_bound)) {
        return bad_request_answer();
    }
    Result<WebResourceAnswer> converted = to_web_resource_answer(scheme.handler(intercepted));
    if (!converted) {
        return bad_request_answer();
    }
    return std::move(converted).value();
}

HostRouter::HeadDecision HostRouter::answer_head(const Scheme& scheme,
                                                 HttpRequest& intercepted) const {
    HeadDecision decided;
    if (!scheme.head) {
        return decided;
    }
    if (!rewrite_request(intercepted, scheme.prefix, scheme.word, scheme.address_bound)) {
        decided.answer = bad_request_answer();
        return decided;
    }
    SchemeHeadOutcome outcome = scheme.head(intercepted);
    if (auto* body = std::get_if<std::unique_ptr<SchemeBodyStep>>(&outcome)) {
        decided.body = std::move(*body);
        return decided;
    }
    Result<WebResourceAnswer> converted =
        to_web_resource_answer(std::move(std::get<HttpAnswer>(outcome)));
    decided.answer = converted ? std::move(converted).value() : bad_request_answer();
    return decided;
}

std::uint64_t HostRouter::body_bytes_to_read(const SchemeBodyStep& step) {
    // One byte past the cap still tells a body of the cap's length from a longer one.
    return std::min(step.bytes_to_read(), kMaxBridgePayloadBytes + 1);
}

WebResourceAnswer HostRouter::answer_body(SchemeBodyStep& step, const HttpRequest& request) {
    Result<WebResourceAnswer> converted = to_web_resource_answer(step.answer(request));
    if (!converted) {
        return bad_request_answer();
    }
    return std::move(converted).value();
}

}  // namespace quivo
