#include "preview_bridge.h"

#include <vector>

#include "core/bridge/groups/bridge_groups.h"
#include "core/config/product_identity.h"

namespace quivo {
namespace {

// What a group answers for whatever needs the Windows shell.
Error needs_windows(std::string_view group) {
    return Error::message("the " + std::string(group) +
                          " group needs the Windows shell; the preview server does not carry it");
}

// The preview shows one page, as the window "main" and its web view; everything about them that
// only Windows can tell is an error saying so.
class PreviewWindowHost final : public WindowHost {
  public:
    std::vector<std::string> window_labels() override { return {std::string(kMainWindowLabel)}; }
    bool has_window(std::string_view label) override { return label == kMainWindowLabel; }
    Result<double> scale_factor(std::string_view) override { return refused(); }
    Result<PixelRect> inner_rect(std::string_view) override { return refused(); }
    Result<PixelRect> outer_rect(std::string_view) override { return refused(); }
    Result<bool> state(std::string_view, WindowState) override { return refused(); }
    Result<std::string> title(std::string_view) override { return refused(); }
    Result<ColourTheme> theme(std::string_view) override { return refused(); }
    Result<PhysicalPoint> cursor_position() override { return refused(); }
    Result<std::optional<MonitorDescription>> monitor_of_window(std::string_view) override {
        return refused();
    }
    Result<std::optional<MonitorDescription>> primary_monitor() override { return refused(); }
    Result<std::optional<MonitorDescription>> monitor_at(PhysicalPoint) override {
        return refused();
    }
    Result<std::vector<MonitorDescription>> monitors() override { return refused(); }
    Status toggle_maximize(std::string_view) override { return refused(); }

  private:
    static Error refused() { return needs_windows("window"); }
};

class PreviewWebViewHost final : public WebViewHost {
  public:
    std::vector<WebViewDescription> web_views() override {
        return {{std::string(kMainWindowLabel), std::string(kMainWindowLabel)}};
    }
    bool has_web_view(std::string_view label) override { return label == kMainWindowLabel; }
    Result<PixelRect> bounds(std::string_view) override { return needs_windows("webview"); }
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

// Images are the system's to decode, menus the system's to show; the shell-held resources
// themselves live in the preview as in the shell.
class PreviewImageDecoder final : public ImageDecoder {
  public:
    Result<ShellImage> decode(std::span<const std::uint8_t>) override {
        return needs_windows("image");
    }
    Result<ShellImage> decode_file(std::string_view) override { return needs_windows("image"); }
};

class PreviewMenuHost final : public MenuHost {
  public:
    void set_pick_handler(PickHandler) override {}
    Status show_window_menu(std::string_view, std::shared_ptr<const MenuNode>) override {
        return needs_windows("menu");
    }
    std::vector<std::string> window_labels() override { return {std::string(kMainWindowLabel)}; }
    Status pop_up(std::string_view, std::shared_ptr<const MenuNode>,
                  std::optional<MenuPosition>) override {
        return needs_windows("menu");
    }
};

constexpr BridgeCaller kPreviewCaller{kMainWindowLabel, kMainWindowLabel, 1};

}  // namespace

Result<std::unique_ptr<PreviewBridge>> PreviewBridge::create(std::string key) {
    std::unique_ptr<PreviewBridge> bridge(new PreviewBridge);
    bridge->window_host_ = std::make_unique<PreviewWindowHost>();
    bridge->web_view_host_ = std::make_unique<PreviewWebViewHost>();
    bridge->app_host_ = std::make_unique<PreviewAppHost>();
    bridge->path_host_ = std::make_unique<PreviewPathHost>();
    bridge->permissions_ =
        PermissionTable::with_default_grants(QUIVO_TRY(GlobPattern::compile(kMainWindowLabel)));
    BridgeGroups made = make_bridge_groups(
        AppIdentity{std::string(kProductName), std::string(kVersionText), std::string(kIdentifier)},
        {*bridge->path_host_, *bridge->window_host_, *bridge->web_view_host_, *bridge->app_host_,
         std::make_unique<PreviewImageDecoder>(), std::make_unique<PreviewMenuHost>()},
        // The preview cannot run scripts in its documents: events reach none.
        [](DocumentId, const std::string&) {});
    bridge->dispatcher_ = QUIVO_TRY(BridgeDispatcher::set_up(
        {std::move(key), std::string(kContentScheme), &bridge->permissions_},
        std::move(made.groups)));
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
