#include "preview_bridge.h"

#include <vector>

#include "core/bridge/event_group.h"
#include "core/config/product_identity.h"

namespace quivo {
namespace {

// A group whose operations live in the Windows shell only.
class WindowsOnlyGroup final : public OperationGroup {
  public:
    WindowsOnlyGroup(std::string_view name, const PermissionTable& permissions) : name_(name) {
        for (const AllowedOperation& row : permissions.rows()) {
            if (row.group == name) {
                operations_.push_back({row.operation, &WindowsOnlyGroup::refuse});
            }
        }
    }

    std::string_view name() const override { return name_; }
    std::span<const Operation> operations() const override { return operations_; }

  private:
    static Result<BridgeValue> refuse(OperationGroup& group, const OperationCall&) {
        return Error::message("the " + std::string(group.name()) +
                              " group needs the Windows shell; the preview server does not "
                              "carry it");
    }

    std::string_view name_;
    std::vector<Operation> operations_;
};

constexpr BridgeCaller kPreviewCaller{kMainWindowLabel, kMainWindowLabel, 1};

}  // namespace

Result<std::unique_ptr<PreviewBridge>> PreviewBridge::create(std::string key) {
    std::unique_ptr<PreviewBridge> bridge(new PreviewBridge);
    bridge->permissions_ =
        PermissionTable::with_default_grants(QUIVO_TRY(GlobPattern::compile(kMainWindowLabel)));
    std::vector<std::unique_ptr<OperationGroup>> groups;
    for (const std::string_view group : kGroupsSetUpByShell) {
        if (group == "event") {
            // The preview cannot run scripts in its documents: events reach none.
            groups.push_back(std::make_unique<EventGroup>([](DocumentId, const std::string&) {}));
        } else {
            groups.push_back(std::make_unique<WindowsOnlyGroup>(group, bridge->permissions_));
        }
    }
    bridge->dispatcher_ = QUIVO_TRY(BridgeDispatcher::set_up(
        {std::move(key), std::string(kContentScheme), &bridge->permissions_}, std::move(groups)));
    return bridge;
}

HttpAnswer PreviewBridge::answer_call(const HttpRequest& request) {
    HttpAnswer answer = dispatcher_->answer_http(request, kPreviewCaller);
    if (answer.withheld) {
        return HttpAnswer{204, {}, {}};  // without the cross-origin header: unreadable
    }
    return answer;
}

std::optional<std::string> PreviewBridge::answer_posted(std::string_view text,
                                                        std::string_view source) {
    return dispatcher_->answer_posted(text, source, kPreviewCaller);
}

}  // namespace quivo
