/*
 * Creates one resource table and gives the same shared pointer to three new groups, so they work
 * on the same resources and the table lives as long as any holder.
 */
#include "win/bridge_hosts/resource_groups.h"

#include "core/bridge/groups/image_group.h"
#include "core/bridge/groups/menu_group.h"
#include "core/bridge/groups/resources_group.h"
#include "win/bridge_hosts/system_image_decoder.h"

namespace quivo::win {

void add_resource_groups(std::vector<std::unique_ptr<OperationGroup>>& groups, EventGroup& events,
                         NativeMenus::WindowFinder find_window) {
    auto resources = std::make_shared<WebViewResources>();
    groups.push_back(
        std::make_unique<ImageGroup>(resources, std::make_unique<SystemImageDecoder>()));
    groups.push_back(std::make_unique<ResourcesGroup>(resources));
    // The callback holds `events` by reference, so the event group must outlive every pick this
    // group can raise.
    groups.push_back(std::make_unique<MenuGroup>(
        resources, std::make_unique<NativeMenus>(std::move(find_window)),
        [&events](std::string_view event, std::string_view payload) {
            events.publish(event, payload);
        }));
}

}  // namespace quivo::win
