// The resources group: a page closes the id of anything the shell holds for it. It also frees
// what a document held when the document goes away; the image and menu groups share its tables.
#pragma once

#include <memory>

#include "core/bridge/operation_group.h"
#include "core/bridge/resources/resource_table.h"

namespace quivo {

class ResourcesGroup final : public OperationGroup {
  public:
    explicit ResourcesGroup(std::shared_ptr<WebViewResources> resources)
        : resources_(std::move(resources)) {}

    std::string_view name() const override { return "resources"; }
    std::span<const Operation> operations() const override;
    void document_gone(DocumentId document) override;

  private:
    QUIVO_OPERATION Result<BridgeValue> close(const OperationCall& call);

    std::shared_ptr<WebViewResources> resources_;
};

}  // namespace quivo
