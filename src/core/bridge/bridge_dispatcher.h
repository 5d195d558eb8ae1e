// The page bridge's dispatcher: reads a call from either transport, drops it silently without
// the run's key, refuses it unless the permission table allows it to the caller, and otherwise
// runs the operation of the group the call names. The groups are set up in a fixed order when
// the dispatcher is made; the first that fails stops it.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/bridge_answer.h"
#include "core/bridge/bridge_call.h"
#include "core/bridge/operation_group.h"
#include "core/config/permission_table.h"
#include "core/content/http_exchange.h"
#include "core/hookup/navigation_decision.h"

namespace quivo {

class BridgeDispatcher {
  public:
    struct Settings {
        std::string key;           // the run's key, Z85
        std::string content_word;  // local pages are http://<content_word>.localhost
        const PermissionTable* permissions = nullptr;
    };

    // Sets up `groups` in their order.
    static Result<std::unique_ptr<BridgeDispatcher>> set_up(
        Settings settings, std::vector<std::unique_ptr<OperationGroup>> groups);

    // Whether the caller may make a call named `name`, and its outcome if so: its arguments are
    // checked against the operation's row before it runs.
    Result<BridgeValue> dispatch(const BridgeCall& call, PageOrigin origin,
                                 const BridgeCaller& caller);

    // On both transports a call is local only when its own document (the request's Origin, the
    // posting document's address) and the caller's top-level document are local.

    // A request of the call scheme, its address in the shell's form. Without the key the answer
    // is withheld: the request is held until its document goes away, and never reaches the
    // network either.
    HttpAnswer answer_http(const HttpRequest& request, const BridgeCaller& caller);

    // A text posted by the document at `source`: the script that settles the call in that
    // document, or none (no key, the wrong key, no error callback to answer through).
    std::optional<std::string> answer_posted(std::string_view text, std::string_view source,
                                             const BridgeCaller& caller);

    // Each group's navigation rule, in set-up order.
    std::vector<NavigationDecision::GroupHook> navigation_hooks();

    void document_gone(DocumentId document);

    // The set-up group called `name`, or null.
    OperationGroup* group(std::string_view name) const;

    // Every set-up group, in set-up order.
    std::span<const std::unique_ptr<OperationGroup>> groups() const { return groups_; }

  private:
    BridgeDispatcher(Settings settings, std::vector<std::unique_ptr<OperationGroup>> groups);

    Settings settings_;
    std::vector<std::unique_ptr<OperationGroup>> groups_;
};

}  // namespace quivo
