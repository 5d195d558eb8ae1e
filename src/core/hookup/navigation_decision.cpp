#include "core/hookup/navigation_decision.h"

namespace quivo {

namespace {

// Whether `address` is a file: address, whatever the scheme's case.
bool is_file_address(std::string_view address) {
    constexpr std::string_view scheme = "file:";
    if (address.size() < scheme.size()) {
        return false;
    }
    for (std::size_t index = 0; index < scheme.size(); ++index) {
        const char letter = address[index];
        const char lower = letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter + 32) : letter;
        if (lower != scheme[index]) {
            return false;
        }
    }
    return true;
}

}  // namespace

NavigationVerdict NavigationDecision::decide(std::string_view address) const {
    // The shell never goes to a file: address; such a navigation is a dropped file that the
    // runtime opens as a page, replacing the application, where the shell's drop handling
    // missed it.
    if (is_file_address(address)) {
        return NavigationVerdict::deny;
    }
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
