// Whether the web view may go where a top-level navigation leads, and what becomes of a
// document's request for a new window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quivo {

enum class NavigationVerdict { allow, deny };

// Asked with the target address of a navigation.
using NavigationHook = std::function<NavigationVerdict(std::string_view address)>;

// The chain a navigation passes: a file: address is denied at once (the shell never goes there:
// it is a dropped file the runtime would open as a page); then the window's own hook, when it
// has one, then the hook of each page-bridge operation group in order. The first deny wins;
// with no deny the navigation goes ahead. Fixed when the web view is created.
class NavigationDecision {
  public:
    struct GroupHook {
        std::string group;
        NavigationHook hook;
    };

    NavigationDecision() = default;
    NavigationDecision(std::optional<NavigationHook> window_hook, std::vector<GroupHook> groups)
        : window_hook_(std::move(window_hook)), groups_(std::move(groups)) {}

    NavigationVerdict decide(std::string_view address) const;

  private:
    std::optional<NavigationHook> window_hook_;
    std::vector<GroupHook> groups_;
};

// What the web view does with a document's request for a new window. With no new-window hook
// the request is marked handled and no window is supplied: nothing opens, and the requesting
// document stays where it is.
struct NewWindowDecision {
    bool handled = true;
    bool supply_window = false;
};

inline constexpr NewWindowDecision kNoNewWindows{};

}  // namespace quivo
