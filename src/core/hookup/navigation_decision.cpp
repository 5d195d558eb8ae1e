#include "core/hookup/navigation_decision.h"

namespace quivo {

NavigationVerdict NavigationDecision::decide(std::string_view address) const {
    if (window_hook_ && (*window_hook_)(address) == NavigationVerdict::deny) {
        return NavigationVerdict::deny;
    }
    for (const GroupHook& group : groups_) {
        if (group.hook && group.hook(address) == NavigationVerdict::deny) {
            return NavigationVerdict::deny;
        }
    }
    return NavigationVerdict::allow;
}

}  // namespace quivo
