#include "core/hookup/page_documents.h"

#include <algorithm>

namespace quivo {

void PageDocuments::attach() {
    attached_ = true;
    navigating_ = false;
    top_level_address_.clear();
}

std::optional<DocumentId> PageDocuments::detach() {
    if (!attached_) {
        return std::nullopt;
    }
    // A number no document has yet: whatever was issued for the web view's documents is
    // dropped, and its held calls are closed while the runtime still takes answers.
    const DocumentId ended = next_document();
    navigating_ = false;
    attached_ = false;
    return ended;
}

DocumentId PageDocuments::next_document() {
    const DocumentId ended = current_++;
    responsiveness_.heard_from();
    // Erased from the list first: closing one may reach back into the web view.
    std::vector<std::unique_ptr<HeldCall>> closed;
    for (auto& [document, call] : held_) {
        if (document != current_) {
            closed.push_back(std::move(call));
        }
    }
    std::erase_if(held_, [](const auto& held) { return held.second == nullptr; });
    return ended;
}

std::optional<DocumentId> PageDocuments::navigation_started(std::string address, bool cancelled) {
    if (cancelled) {
        return std::nullopt;
    }
    const DocumentId ended = next_document();
    navigating_ = true;
    incoming_address_ = std::move(address);
    return ended;
}

std::optional<DocumentId> PageDocuments::document_committed(std::optional<std::string> source) {
    const DocumentId ended = next_document();
    navigating_ = false;
    top_level_address_ = source ? std::move(*source) : incoming_address_;
    return ended;
}

void PageDocuments::navigation_completed(std::optional<std::string> source) {
    // Without a new document (a download, an answer with no content) the old one stays, under
    // the number it got when the navigation started. A page restored from the history may come
    // back without a commit: the address is read again either way.
    navigating_ = false;
    if (source) {
        top_level_address_ = std::move(*source);
    }
}

std::optional<DocumentId> PageDocuments::process_failed(ProcessFailureKind kind,
                                                        Clock::time_point now) {
    switch (kind) {
        case ProcessFailureKind::render_unresponsive:
            responsiveness_.reported_unresponsive(now);
            break;
        case ProcessFailureKind::render_exited:
        case ProcessFailureKind::browser_exited:
            if (attached_) {
                return next_document();
            }
            break;
        case ProcessFailureKind::other:
            break;
    }
    return std::nullopt;
}

std::optional<std::string_view> PageDocuments::incoming_address() const {
    if (!navigating_) {
        return std::nullopt;
    }
    return incoming_address_;
}

void PageDocuments::hold(std::unique_ptr<HeldCall> call) {
    if (can_hold()) {
        held_.emplace_back(current_, std::move(call));
    }
}

PageDocuments::ScriptRun PageDocuments::run_script(DocumentId document, Clock::time_point now) {
    // The document went away meanwhile, or is going: what was meant for it is dropped rather
    // than run in the next one.
    if (!attached_ || navigating_ || document != current_) {
        return ScriptRun::dropped;
    }
    if (!delivering_close_) {
        return ScriptRun::run;
    }
    responsiveness_.delivery_sent(now);
    return ScriptRun::watched;
}

void PageDocuments::watched_script_ran(DocumentId document) {
    if (document == current_) {
        responsiveness_.delivery_run();
    }
}

bool PageDocuments::keeps_window_open(bool listening, Clock::time_point now) const {
    // Only a page that can act on the request keeps the window open: one that is gone or hangs
    // would keep it open for good.
    return attached_ && listening && responsiveness_.responsive(now);
}

}  // namespace quivo
