// The page bridge the bridge benchmarks call: the event group alone, behind the default grants,
// called from a document of the window "main" whose web view shows the local root.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/event_group.h"
#include "core/config/product_identity.h"

namespace quivo::bench {

inline const std::string kBridgeKey = "bench-key-0123456789";
inline const std::string kLocalRoot = "http://" + std::string(kContentWord) + ".localhost/";
inline const BridgeCaller kLocalCaller{"main", "main", 1, kLocalRoot};

struct Bridge {
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    std::unique_ptr<BridgeDispatcher> dispatcher;

    Bridge() {
        std::vector<std::unique_ptr<OperationGroup>> groups;
        groups.push_back(std::make_unique<EventGroup>([](DocumentId, const std::string&) {}));
        dispatcher =
            std::move(BridgeDispatcher::set_up(
                          {kBridgeKey, std::string(kContentWord), &permissions}, std::move(groups)))
                .value();
    }
};

}  // namespace quivo::bench
