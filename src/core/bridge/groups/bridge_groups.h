// The page bridge's operation groups as the shell and the preview server set them up: every group
// in the fixed order (path, event, window, webview, app, image, resources, menu), answering from
// the hosts the caller passes. The image, resources and menu groups share one table of
// shell-held resources per web view, and picks of menu items are raised through the event group.
#pragma once

#include <memory>
#include <vector>

#include "core/bridge/groups/app_group.h"
#include "core/bridge/groups/document_listeners.h"
#include "core/bridge/groups/event_group.h"
#include "core/bridge/groups/image_group.h"
#include "core/bridge/groups/menu_group.h"
#include "core/bridge/groups/path_group.h"
#include "core/bridge/groups/webview_group.h"
#include "core/bridge/groups/window_group.h"

namespace quivo {

// Where the groups get the system's answers. The references must outlive the groups; the image
// decoder and the menu host go to their groups.
struct GroupHosts {
    PathHost& paths;
    WindowHost& windows;
    WebViewHost& web_views;
    AppHost& app;
    std::unique_ptr<ImageDecoder> images;
    std::unique_ptr<MenuHost> menus;
};

struct BridgeGroups {
    std::vector<std::unique_ptr<OperationGroup>> groups;  // in their fixed order
    EventGroup* events = nullptr;                         // the event group, among them
    AppGroup* app = nullptr;                              // the app group, among them
};

// The groups, ready for the dispatcher; `deliver` runs the event and app groups' scripts in
// their documents.
BridgeGroups make_bridge_groups(AppIdentity identity, GroupHosts hosts,
                                DocumentListeners::Delivery deliver);

}  // namespace quivo
