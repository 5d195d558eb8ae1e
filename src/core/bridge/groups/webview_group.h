// The webview group: the list of web views with their windows, a web view's position and size
// (its controller's bounds in physical pixels, relative to its window's client area), and the
// developer-tools toggle. A call names its web view by label; without one it means the
// caller's own web view.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/groups/needs_windows_shell.h"
#include "core/bridge/operation_group.h"
#include "core/window/window_geometry.h"

namespace quivo {

struct WebViewDescription {
    std::string label;
    std::string window_label;
};

// What the webview group needs from the system. Bounds are only asked for a label that
// `has_web_view` accepted; by default they need the Windows shell.
class WebViewHost {
  public:
    virtual ~WebViewHost() = default;

    virtual std::vector<WebViewDescription> web_views() = 0;
    virtual bool has_web_view(std::string_view label) = 0;
    virtual Result<PixelRect> bounds(std::string_view) { return needs_windows_shell("webview"); }
};

class WebViewGroup final : public OperationGroup {
  public:
    explicit WebViewGroup(WebViewHost& host) : host_(host) {}

    std::string_view name() const override { return "webview"; }
    std::span<const Operation> operations() const override;

  private:
    // The web view a call means: the one its "label" names, else the caller's own.
    Result<std::string> target_web_view(const OperationCall& call);

    QUIVO_OPERATION Result<BridgeValue> list_webviews(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> webview_position(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> webview_size(const OperationCall& call);
    QUIVO_OPERATION Result<BridgeValue> toggle_devtools(const OperationCall& call);

    WebViewHost& host_;
};

}  // namespace quivo
