// The system's answers for the page bridge's groups, all over the shell's window registry: the
// windows and monitors, the web views, the runtime's version and package kind, the system's
// folders, and, made afresh for each bridge, the image decoder and the menus shown in the
// registry's windows. Owned by whoever owns the registry; it must outlive the bridge.
#pragma once

#include "core/bridge/groups/bridge_groups.h"
#include "win/bridge_hosts/app_queries.h"
#include "win/bridge_hosts/native_menus.h"
#include "win/bridge_hosts/system_folders.h"
#include "win/bridge_hosts/system_image_decoder.h"
#include "win/bridge_hosts/web_view_queries.h"
#include "win/bridge_hosts/window_queries.h"
#include "win/window/window_registry.h"

namespace quivo::win {

class ShellBridgeHosts {
  public:
    // Failures inside the menus' window messages go to `loop`.
    explicit ShellBridgeHosts(const WindowRegistry& windows, LoopControl* loop = nullptr)
        : windows_(windows),
          loop_(loop),
          window_queries_(windows),
          web_view_queries_(windows),
          app_queries_(windows) {}
    ShellBridgeHosts(const ShellBridgeHosts&) = delete;
    ShellBridgeHosts& operator=(const ShellBridgeHosts&) = delete;

    GroupHosts groups() {
        return {system_folders_,
                window_queries_,
                web_view_queries_,
                app_queries_,
                std::make_unique<SystemImageDecoder>(),
                std::make_unique<NativeMenus>(
                    [&windows = windows_](std::string_view label) -> HWND {
                        const MainWindow* window = windows.find(std::string(label));
                        return window == nullptr ? nullptr : window->handle();
                    },
                    [&queries = window_queries_] { return queries.window_labels(); }, loop_)};
    }

  private:
    const WindowRegistry& windows_;
    LoopControl* loop_;
    WindowQueries window_queries_;
    WebViewQueries web_view_queries_;
    AppQueries app_queries_;
    SystemFolders system_folders_;
};

}  // namespace quivo::win
