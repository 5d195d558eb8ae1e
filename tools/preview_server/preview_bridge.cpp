#include "preview_bridge.h"

#include <vector>

#include "core/bridge/groups/app_group.h"
#include "core/bridge/groups/event_group.h"
#include "core/bridge/groups/path_group.h"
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

// The preview runs no web view runtime and was installed by no package; it has no Windows
// folders either, so only the path group's arithmetic answers.
class PreviewAppHost final : public AppHost {
  public:
    Result<std::string> runtime_version() override {
        return Error::message("the preview server runs no web view runtime");
    }
    PackageKind package_kind() override { return PackageKind::not_installed; }
};

class PreviewPathHost final : public PathHost {
  public:
    Result<std::string> system_folder(SystemFolder) override { return no_folders(); }
    Result<std::string> current_folder() override { return no_folders(); }

  private:
    static Error no_folders() {
        return Error::message("the preview server has no Windows folders");
    }
};

constexpr BridgeCaller kPreviewCaller{kMainWindowLabel, kMainWindowLabel, 1};

}  // namespace

Result<std::unique_ptr<PreviewBridge>> PreviewBridge::create(std::string key) {
    std::unique_ptr<PreviewBridge> bridge(new PreviewBridge);
    bridge->app_host_ = std::make_unique<PreviewAppHost>();
    bridge->path_host_ = std::make_unique<PreviewPathHost>();
    bridge->permissions_ =
        PermissionTable::with_default_grants(QUIVO_TRY(GlobPattern::compile(kMainWindowLabel)));
    std::vector<std::unique_ptr<OperationGroup>> groups;
    for (const std::string_view group : kGroupsSetUpByShell) {
        // The preview cannot run scripts in its documents: events reach none.
        const auto no_delivery = [](DocumentId, const std::string&) {};
        if (group == "event") {
            groups.push_back(std::make_unique<EventGroup>(no_delivery));
        } else if (group == "app") {
            groups.push_back(std::make_unique<AppGroup>(
                AppIdentity{std::string(kProductName), std::string(kVersionText),
                            std::string(kIdentifier)},
                *bridge->app_host_, no_delivery));
        } else if (group == "path") {
            groups.push_back(
                std::make_unique<PathGroup>(std::string(kIdentifier), *bridge->path_host_));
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
