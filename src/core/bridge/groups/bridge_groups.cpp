/*
 * Creates the operation groups in their fixed order and joins what they share: the delivery
 * function, the resource tables and the event group. The vector owns the groups; the two plain
 * pointers beside it point at groups in that vector and are valid only while those live.
 */
#include "core/bridge/groups/bridge_groups.h"

#include <utility>

#include "core/bridge/groups/resources_group.h"

namespace quivo {

BridgeGroups make_bridge_groups(AppIdentity identity, GroupHosts hosts,
                                DocumentListeners::Delivery deliver) {
    BridgeGroups made;
    auto& groups = made.groups;
    // The identifier is read here, before `identity` is moved into the app group below.
    groups.push_back(std::make_unique<PathGroup>(identity.identifier, hosts.paths));
    auto events = std::make_unique<EventGroup>(deliver);
    // Taken before the move; moving the unique_ptr leaves the group itself at the same address.
    made.events = events.get();
    groups.push_back(std::move(events));
    groups.push_back(std::make_unique<WindowGroup>(hosts.windows));
    groups.push_back(std::make_unique<WebViewGroup>(hosts.web_views));
    auto app = std::make_unique<AppGroup>(std::move(identity), hosts.app, deliver);
    made.app = app.get();
    groups.push_back(std::move(app));
    auto resources = std::make_shared<WebViewResources>();
    groups.push_back(std::make_unique<ImageGroup>(resources, std::move(hosts.images)));
    groups.push_back(std::make_unique<ResourcesGroup>(resources));
    // The event group is set up before the menu group and ends after it.
    groups.push_back(std::make_unique<MenuGroup>(
        resources, std::move(hosts.menus),
        [events = made.events](std::string_view event, std::string_view payload) {
            events->publish(event, payload);
        }));
    return made;
}

}  // namespace quivo
