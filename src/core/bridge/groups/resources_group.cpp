/*
 * Lets a page release a resource by its id, and passes word of a vanished document on to the
 * shared WebViewResources, which does the actual freeing.
 */
#include "core/bridge/groups/resources_group.h"

#include <array>

#include "core/bridge/operation_arguments.h"

namespace quivo {

std::span<const OperationGroup::Operation> ResourcesGroup::operations() const {
    static constexpr Argument kClose[] = {required("rid", ValueKind::resource_id)};
    static constexpr Operation kOperations[] = {
        {"close", member<&ResourcesGroup::close>, kClose, ValueKind::nothing},
    };
    return kOperations;
}

Result<BridgeValue> ResourcesGroup::close(const OperationCall& call) {
    const ResourceId id = CallArguments(call).resource_id("rid");
    // The table is chosen by the caller's web view, not by an argument, so a page's id is looked
    // up only in its own web view's table.
    QUIVO_TRY(resources_->table(call.caller.webview_label).close(id));
    return BridgeValue{};
}

void ResourcesGroup::document_gone(DocumentId document) {
    resources_->document_gone(document);
}

}  // namespace quivo
