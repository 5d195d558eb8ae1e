// A request answered in two steps: a scheme decides from the head alone, before the body is
// read, and when it lets the head through it hands back what answers the body, holding what it
// found in the head so that the head is examined once per request.
#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "core/content/http_exchange.h"

namespace quivo {

// Answers the body of one request whose head its scheme let through. It lives no longer than
// the answer to that request.
class SchemeBodyStep {
  public:
    virtual ~SchemeBodyStep() = default;

    // How many bytes of the body to read at most; a longer body is cut there and handed on, for
    // answer() to tell it was longer.
    virtual std::uint64_t bytes_to_read() const = 0;

    // The answer to `request`: the same object the head step was given, untouched since but for
    // its body, now read. The step may refer into its head.
    virtual HttpAnswer answer(const HttpRequest& request) = 0;
};

// What a scheme decides from a request's head: the answer, or the step that answers the body.
using SchemeHeadOutcome = std::variant<HttpAnswer, std::unique_ptr<SchemeBodyStep>>;

}  // namespace quivo
