// The page bridge as the preview server carries it: the same dispatcher, permission table and
// groups as the shell, for a page in the window "main", over hosts of its own: what needs
// Windows (windows, monitors, web view bounds, decoding images, showing menus, the runtime's
// version, the system's folders) answers with an error that says so. Calls without the key
// cannot be held open here: they get an empty answer that no page can read.
#pragma once

#include <memory>
#include <string>

#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/app_group.h"
#include "core/bridge/groups/path_group.h"
#include "core/bridge/groups/webview_group.h"
#include "core/bridge/groups/window_group.h"
#include "core/config/permission_table.h"

namespace quivo {

class PreviewBridge {
  public:
    // Fails like the shell's set-up would.
    static Result<std::unique_ptr<PreviewBridge>> create(std::string key);

    // A request of the call scheme.
    HttpAnswer answer_call(const HttpRequest& request);

    // A text posted through the message shim by the document at `source`: the script to run in
    // that document, or none.
    std::optional<std::string> answer_posted(std::string_view text, std::string_view source);

  private:
    PreviewBridge() = default;

    PermissionTable permissions_;
    // The groups' answers; they outlive the dispatcher that holds the groups.
    std::unique_ptr<WindowHost> window_host_;
    std::unique_ptr<WebViewHost> web_view_host_;
    std::unique_ptr<AppHost> app_host_;
    std::unique_ptr<PathHost> path_host_;
    std::unique_ptr<BridgeDispatcher> dispatcher_;
};

}  // namespace quivo
