// The page bridge's dispatcher: reads a call from either transport, drops it silently without
// the run's key, refuses it unless the permission table allows it to the caller, and otherwise
// runs the operation of the group the call names, at most once per call id and document. Who
// calls, and whether the call may run, is decided before its payload is read. The groups are set
// up in a fixed order when the dispatcher is made; the first that fails stops it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/bridge_answer.h"
#include "core/bridge/bridge_call.h"
#include "core/bridge/call_refusal.h"
#include "core/bridge/operation_group.h"
#include "core/bridge/page_origin_check.h"
#include "core/bridge/remembered_call_ids.h"
#include "core/config/permission_table.h"
#include "core/content/http_exchange.h"
#include "core/hookup/navigation_decision.h"
#include "core/hookup/scheme_body_step.h"

namespace quivo {

class BridgeDispatcher {
  public:
    struct Settings {
        std::string key;           // the run's key, Z85
        std::string content_word;  // local pages are http://<content_word>.localhost
        const PermissionTable* permissions = nullptr;
        // Where the cause of each refused call goes, if anywhere; the page's answer is the same
        // either way.
        RefusalReport report_refusal = nullptr;
    };

    // Sets up `groups` in their order.
    static Result<std::unique_ptr<BridgeDispatcher>> set_up(
        Settings settings, std::vector<std::unique_ptr<OperationGroup>> groups);

    // Whether the caller may make a call named `name`, and its outcome if so: its arguments are
    // checked against the operation's row before it runs.
    Result<BridgeValue> dispatch(const BridgeCall& call, PageOrigin origin,
                                 const BridgeCaller& caller);

    // What the call scheme answers to a request from its method, address and headers alone, or,
    // when the call may run, the step that answers it with its body, which must be as long as
    // announced (else the transport failure) and is read only then. That step keeps what was
    // found in the head (the call, its operation, origin, length and headers) and reads its
    // body at most to the announced length and one byte more, so that a longer body is told
    // apart unread; it must not outlive the request's answer or this dispatcher. The body is
    // not looked at here. Without the key the answer is withheld: the request is held until
    // its document goes away, and never reaches the network either. Without an Origin header
    // the answer is the transport failure: the runtime lost part of the request.
    SchemeHeadOutcome answer_http_head(const HttpRequest& head, const BridgeCaller& caller);

    // A request of the call scheme, its address in the shell's form and its body read: both
    // steps of answer_http_head in one.
    HttpAnswer answer_http(const HttpRequest& request, const BridgeCaller& caller);

    // Whether a document at `source` may post calls at all: posts of other documents are
    // dropped unread.
    bool accepts_posts_from(std::string_view source, const BridgeCaller& caller) const;
    // Whether the head of a posted text (at least its first kMaxPostedHeadBytes bytes, or all
    // of it) holds the run's key before its payload; without, the text is dropped unread.
    bool accepts_posted_head(std::string_view head) const;

    // A text posted by the document at `source`: the script that settles the call in that
    // document, or none (a refused source, no key, the wrong key, no error callback to answer
    // through).
    std::optional<SettleScript> answer_posted(std::string_view text, std::string_view source,
                                              const BridgeCaller& caller);

    // How many payloads were read so far, on either transport.
    std::size_t payloads_read() const { return payloads_read_; }

    // Each group's navigation rule, in set-up order.
    std::vector<NavigationDecision::GroupHook> navigation_hooks();

    void document_gone(DocumentId document);

    // The set-up group called `name`, or null.
    OperationGroup* group(std::string_view name) const;

    // Every set-up group, in set-up order.
    std::span<const std::unique_ptr<OperationGroup>> groups() const { return groups_; }

  private:
    // The ids of calls a document made, the oldest forgotten first past kRememberedCallIds.
    struct SeenCalls {
        DocumentId document = 0;
        RememberedCallIds ids;
    };

    // The operation a call that may run names.
    struct PermittedCall {
        OperationGroup* group = nullptr;
        const OperationGroup::Operation* operation = nullptr;
    };
    // A call's head on the HTTP transport, examined once: the call without its payload, the
    // body's announced length, the headers it was read from, who makes it and what it runs.
    struct ExaminedHead {
        std::optional<BridgeCall> call;  // made only once read, as each makes its JSON document
        PermittedCall permitted;
        std::uint64_t length = 0;
        CallHeaders headers;
        CallOrigin origin = CallOrigin::local;
    };

    // The body step answer_http_head gives: the head it examined, answered with the body.
    class CallBody;

    BridgeDispatcher(Settings settings, std::vector<std::unique_ptr<OperationGroup>> groups);

    // The answer to a request from its head alone, or none with the head in `examined`.
    std::optional<HttpAnswer> examine_http_head(const HttpRequest& head, const BridgeCaller& caller,
                                                ExaminedHead& examined) const;
    // The answer to `request` (whose head is `examined`), now that its body is read.
    HttpAnswer answer_http_body(ExaminedHead& examined, const HttpRequest& request,
                                const BridgeCaller& caller);
    // Whether any permission row lets pages of `origin` in the caller's window call at all.
    bool may_call_from(PageOrigin origin, const BridgeCaller& caller) const;
    // What a call named `name` from `origin` runs, or its refusal, whose cause goes to the report
    // with `from`, the caller's address as it was sent.
    Result<PermittedCall> permit(std::string_view name, CallOrigin origin, std::string_view from,
                                 const BridgeCaller& caller) const;
    // Why a call the permission table does not allow is refused.
    CallRefusal refusal_cause(std::string_view group, std::string_view operation, CallOrigin origin,
                              const BridgeCaller& caller) const;
    // Runs a call that was let through: its arguments are checked against the operation's row.
    Result<BridgeValue> run(const BridgeCall& call, const PermittedCall& permitted,
                            const BridgeCaller& caller);
    // The largest payload `operation` takes.
    static std::uint64_t payload_cap(const OperationGroup::Operation& operation);
    // Records call `id` of the caller's document; false when it was recorded before.
    bool first_time(std::uint64_t id, const BridgeCaller& caller);

    Settings settings_;
    CallOriginCheck origins_;
    std::vector<std::unique_ptr<OperationGroup>> groups_;
    // The permission row of each set-up operation (null: not granted), found once at set-up:
    // group after group, each in the order of its operations().
    std::vector<const AllowedOperation*> rows_;
    std::vector<SeenCalls> seen_;
    std::size_t payloads_read_ = 0;
    std::size_t longest_name_ = 0;  // of every operation, "group:operation"
};

}  // namespace quivo
