/*
 * Records the key and borrows the context's permission table by pointer, so the context must
 * outlive the returned bridge.
 */
#include "win/hookup/page_bridge_setup.h"

namespace quivo::win {

Result<PageBridge> set_up_page_bridge(const ShellContext& context, std::string key) {
    PageBridge bridge;
    bridge.key = std::move(key);
    bridge.permissions = &context.permissions;
    return bridge;
}

}  // namespace quivo::win
