#include "core/bridge/groups/resources_group.h"

#include <array>

#include "core/bridge/groups/payload_members.h"

namespace quivo {

std::span<const OperationGroup::Operation> ResourcesGroup::operations() const {
    static constexpr std::array<Operation, 1> kOperations = {{
        {"close", &ResourcesGroup::close},
    }};
    return kOperations;
}

Result<BridgeValue> ResourcesGroup::close(OperationGroup& group, const OperationCall& call) {
    QUIVO_TRY(needs_json_payload(call, "resources:close"));
    const ResourceId id = QUIVO_TRY(resource_id_member(call.payload));
    QUIVO_TRY(
        static_cast<ResourcesGroup&>(group).resources_->table(call.caller.webview_label).close(id));
    return BridgeValue{};
}

void ResourcesGroup::document_gone(DocumentId document) {
    resources_->document_gone(document);
}

}  // namespace quivo
