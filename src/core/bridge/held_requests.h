// Calls that carry no key or the wrong one get no answer, yet must not be let go either: a
// request the web view's handler leaves unanswered goes on to the network, to whatever listens
// on the machine's port 80. They are held, per document, until the document goes away; how many
// are held at once is bounded, and once the bound is reached further ones are not held (the
// caller drops them at once), so that no held call is let go while its document lives.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "core/bridge/operation_group.h"

namespace quivo {

template <class Request>
class HeldRequests {
  public:
    explicit HeldRequests(std::size_t bound) : bound_(bound) {}

    // Holds `request` for `document`; gives it back, not held, when the bound is reached.
    std::optional<Request> hold(DocumentId document, Request request) {
        if (full()) {
            return request;
        }
        held_.emplace_back(document, std::move(request));
        return std::nullopt;
    }

    bool full() const { return held_.size() >= bound_; }

    // Every request held for documents other than `current`, taken out.
    std::vector<Request> release_all_but(DocumentId current) {
        std::vector<Request> released;
        std::vector<std::pair<DocumentId, Request>> kept;
        for (auto& [document, request] : held_) {
            if (document == current) {
                kept.emplace_back(document, std::move(request));
            } else {
                released.push_back(std::move(request));
            }
        }
        held_ = std::move(kept);
        return released;
    }

    std::size_t size() const { return held_.size(); }

  private:
    std::size_t bound_;
    std::vector<std::pair<DocumentId, Request>> held_;
};

}  // namespace quivo
