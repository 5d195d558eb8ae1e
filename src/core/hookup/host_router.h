// The shell's own address spaces inside the web view, routed by host. Each host word N is
// reached under http://N.localhost/... (https:// when the window asks for the secure form); the
// router says which requests are ours, rewrites their addresses to the scheme N://... and hands
// them to N's handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/result.h"
#include "core/content/http_exchange.h"
#include "core/hookup/request_body_limit.h"
#include "core/hookup/scheme_body_step.h"
#include "core/hookup/web_resource_answer.h"

namespace quivo {

// Answers one request of a scheme, synchronously.
using SchemeHandler = std::function<HttpAnswer(const HttpRequest&)>;
// Answers a request of a scheme from its method, address and headers, before its body is read,
// or gives the step that answers it with its body (core/hookup/scheme_body_step.h).
using SchemeHeadHandler = std::function<SchemeHeadOutcome(const HttpRequest&)>;

// How much of an address any scheme looks at: a longer one is cut there (before a percent
// triplet the cut would split) before it is checked or handed on, so its cost does not grow
// with its length. No answer depends on more: the content handler serves no path longer than
// about 600 bytes and the call scheme names no operation longer than about 100, so a cut
// address gets the answer the whole one would (bar characters past the cut, which go unchecked).
inline constexpr std::size_t kMaxSchemeAddressBytes = 8192;

// The longest "group:operation" name the call scheme has (a test holds every operation to it).
// Its addresses are cut sooner, after "localhost/" and three times this many bytes (every byte
// percent-encoded) and one more, so a longer name still reads as longer than any and is refused
// as not found, and a long address costs what a short one does.
inline constexpr std::size_t kLongestCallName = 100;

// "http://N." (or "https://N."): every address of scheme N begins with it.
std::string scheme_address_prefix(std::string_view word, bool secure_form);

// The pattern of the web view's request filter for scheme N: "http://N.*".
std::string scheme_filter_pattern(std::string_view word, bool secure_form);

// `address` with every occurrence of "http://N." replaced by "N://", so that
// http://N.localhost/a.html?x=1 becomes N://localhost/a.html?x=1.
std::string rewrite_scheme_address(std::string_view address, std::string_view word,
                                   bool secure_form);

// The request N's handler sees: `intercepted` as the web view gave it, with the address
// rewritten. Fails unless the address is one of N's: a browser address (see core/base/url.h)
// without user information whose host begins with N and a dot.
Result<HttpRequest> build_scheme_request(HttpRequest intercepted, std::string_view word,
                                         bool secure_form);

class HostRouter {
  public:
    struct Scheme {
        std::string word;
        std::string prefix;  // scheme_address_prefix(word, ...)
        SchemeHandler handler;
        // Whether the handler gets the request's body, which is then read up to
        // kMaxBridgePayloadBytes.
        RequestBodyUse body = RequestBodyUse::read;
        // None: the handler answers every request, its body read up to kMaxBridgePayloadBytes
        // (a larger one is answered 413). With one, a request whose head it lets through is
        // answered by the body step it gives, not by the handler.
        SchemeHeadHandler head;
        // How much of an address the scheme looks at (cut as kMaxSchemeAddressBytes says).
        std::size_t address_bound = kMaxSchemeAddressBytes;
    };

    // What the router decides from a request's head: at most one of the two is set. Neither:
    // the scheme has no head step, and answer() answers the request.
    struct HeadDecision {
        std::optional<WebResourceAnswer> answer;
        std::unique_ptr<SchemeBodyStep> body;
    };

    explicit HostRouter(bool secure_form = false) : secure_form_(secure_form) {}

    // Registers scheme `word` (lower case, no dot) with its handler, which gets the request's
    // body or not as `body` says, and its head step if any. Throws ProgramFault for a malformed
    // or already registered word.
    void add(std::string word, SchemeHandler handler, RequestBodyUse body = RequestBodyUse::read,
             SchemeHeadHandler head = {}, std::size_t address_bound = kMaxSchemeAddressBytes);

    bool secure_form() const noexcept { return secure_form_; }
    const std::vector<Scheme>& schemes() const noexcept { return schemes_; }

    // One request-filter pattern per scheme, in the order registered.
    std::vector<std::string> filter_patterns() const;

    // The scheme whose addresses `address` belongs to, or null: then the request is not ours
    // and goes on to the network.
    const Scheme* scheme_for(std::string_view address) const noexcept;

    // The answer to `intercepted`, a request of `scheme` whose address is still the web view's:
    // the handler's answer converted for the runtime, or the 400 answer when the request cannot
    // be built (build_scheme_request) or the handler's answer cannot be handed over.
    WebResourceAnswer answer(const Scheme& scheme, HttpRequest intercepted) const;

    // The decision on `intercepted`, a request of `scheme` whose body is not read yet and whose
    // address is still the web view's: the head step's answer converted, or the 400 answer as
    // answer() gives it, or the step that answers the body. The address is rewritten in place
    // for the head step, so that the body step gets the very request it examined, once its body
    // is read into it.
    HeadDecision answer_head(const Scheme& scheme, HttpRequest& intercepted) const;

    // How many bytes of the body to read for `step`: its bound, never past
    // kMaxBridgePayloadBytes and one byte.
    static std::uint64_t body_bytes_to_read(const SchemeBodyStep& step);

    // The answer of `step` to `request` (the one answer_head rewrote, its body now read),
    // converted for the runtime, or the 400 answer when it cannot be handed over.
    static WebResourceAnswer answer_body(SchemeBodyStep& step, const HttpRequest& request);

  private:
    bool secure_form_;
    std::vector<Scheme> schemes_;
};

}  // namespace quivo
