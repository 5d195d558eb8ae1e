// The documents one web view shows, one after another, and what belongs to each: the calls its
// pages make, the calls held open without an answer, the scripts the shell runs in it (answers
// and events) and whether it may keep the window open. The web view's hookup tells it what the
// runtime reports and carries out what it decides: this is the one place that says which
// document something belongs to.
//
// A document ends when the web view's next top-level navigation starts: what it kept ends then,
// and nothing issued for it afterwards is run, because the runtime runs scripts issued after that
// point in the next document. Between the start and the next document's first content, whatever
// is issued belongs to no document and is dropped. A renderer or browser process that exits takes
// the document with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/hookup/page_responsiveness.h"
#include "core/hookup/process_failure_policy.h"

namespace quivo {

// A number for each document of the run, counted up from 1: subscriptions, held calls, menus and
// resources are kept per document and end with it. Frames count to their top-level document.
using DocumentId = std::uint64_t;

// A call that carries no key or the wrong one gets no answer, yet must not be let go either: a
// request the web view's handler leaves unanswered goes on to the network, to whatever listens
// on the machine's port 80. It is held open until its document ends; letting go of it closes it
// with an answer no page reads any more.
class HeldCall {
  public:
    virtual ~HeldCall() = default;
};

class PageDocuments {
  public:
    using Clock = PageResponsiveness::Clock;

    // Whether a script issued for a document runs, and whether its run is watched: a close
    // request's delivery tells whether the page still runs what it is sent.
    enum class ScriptRun { dropped, run, watched };

    // At most `held_call_bound` calls are held at once.
    explicit PageDocuments(std::size_t held_call_bound) : held_call_bound_(held_call_bound) {}
    PageDocuments(const PageDocuments&) = delete;
    PageDocuments& operator=(const PageDocuments&) = delete;

    // What the runtime reports. Each gives the document that ended, if one did: its
    // subscriptions, menus and resources go with it (its held calls are closed already).

    // The web view is served from now on; no document is known until the first one commits, so
    // until then no call is local.
    void attach();
    // The web view is let go: its document ends, and nothing is run for it any more.
    [[nodiscard]] std::optional<DocumentId> detach();
    // A top-level navigation to `address` starts. One cancelled before the shell heard of it
    // leaves the document as it is.
    [[nodiscard]] std::optional<DocumentId> navigation_started(std::string address, bool cancelled);
    // The navigation's new document has begun to load, at `source` (the web view's address, if
    // it could be read). What the leaving document did while the navigation ran ends too.
    [[nodiscard]] std::optional<DocumentId> document_committed(std::optional<std::string> source);
    // A navigation ended, with or without a new document; `source` as above.
    void navigation_completed(std::optional<std::string> source);
    // A process of the runtime failed at `now`: an exited renderer or browser takes the document
    // with it; an unresponsive renderer leaves it, unable to keep the window open for now.
    [[nodiscard]] std::optional<DocumentId> process_failed(ProcessFailureKind kind,
                                                           Clock::time_point now);

    // Who calls: the current document, its address as the web view knows it (empty: not known),
    // and while a top-level navigation is under way the address it goes to.
    DocumentId current() const { return current_; }
    const std::string& top_level_address() const { return top_level_address_; }
    std::optional<std::string_view> incoming_address() const;

    // The page made a call: it answers for itself.
    void heard_from() { responsiveness_.heard_from(); }
    // Whether a text posted now may run its call: posted while the web view navigates, it comes
    // from the leaving document, and its answer would run in the next one.
    bool runs_posted_calls() const { return !navigating_; }

    // Keyless calls, kept for the current document until it ends. Once the bound is reached
    // no more are held, so that no held call is let go while its document lives: the new one is
    // the one refused, and its caller answers it at once.
    bool can_hold() const { return held_.size() < held_call_bound_; }
    void hold(std::unique_ptr<HeldCall> call);
    std::size_t held() const { return held_.size(); }

    // A script meant for `document`, issued at `now`: run only in that document, while it is
    // the web view's current one and no navigation is under way.
    ScriptRun run_script(DocumentId document, Clock::time_point now);
    // A watched script of `document` has run.
    void watched_script_ran(DocumentId document);

    // A close request at `now`: the window stays open only while the web view's document listens
    // to it (`listening`) and the page answers for itself (its renderer not reported
    // unresponsive, the last close request's delivery run within a few seconds). Then the
    // request is delivered between these two, its scripts watched.
    bool keeps_window_open(bool listening, Clock::time_point now) const;
    void close_delivery_started() { delivering_close_ = true; }
    void close_delivery_ended() { delivering_close_ = false; }

  private:
    // Whatever the current document kept ends; a new number counts from here.
    DocumentId next_document();

    bool attached_ = false;
    DocumentId current_ = 1;
    // Between a navigation's start and its new document (or its end without one).
    bool navigating_ = false;
    std::string incoming_address_;
    std::string top_level_address_;
    PageResponsiveness responsiveness_;
    bool delivering_close_ = false;
    std::size_t held_call_bound_;
    std::vector<std::pair<DocumentId, std::unique_ptr<HeldCall>>> held_;
};

}  // namespace quivo
