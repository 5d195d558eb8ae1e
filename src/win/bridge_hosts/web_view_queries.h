// The webview group's answers from the shell's windows: each window hosts one web view labelled
// like the window, and its bounds come from the web view's controller.
#pragma once

#include "core/bridge/groups/webview_group.h"
#include "win/window/window_registry.h"

namespace quivo::win {

class WebViewQueries final : public WebViewHost {
  public:
    explicit WebViewQueries(const WindowRegistry& windows) : windows_(windows) {}

    std::vector<WebViewDescription> web_views() override;
    bool has_web_view(std::string_view label) override;
    Result<PixelRect> bounds(std::string_view label) override;

  private:
    const WindowRegistry& windows_;
};

}  // namespace quivo::win
