#include "win/hookup/navigation_hooks.h"

#include <wrl/client.h>

#include "win/base/runtime_text.h"
#include "win/com/com_handler.h"

namespace quivo::win {

HRESULT decide_navigation(const NavigationDecision& decision,
                          ICoreWebView2NavigationStartingEventArgs& args) {
    auto address = read_runtime_text([&](LPWSTR* text) { return args.get_Uri(text); });
    if (!address) {
        return address.error().code();
    }
    if (decision.decide(address.value()) == NavigationVerdict::deny) {
        return args.put_Cancel(TRUE);
    }
    // Cancel is left untouched instead of being set to FALSE, which would undo a cancellation made
    // by another handler of the same event.
    return S_OK;
}

// Left unhandled, the request would make the runtime open a popup of its own. The static_assert
// stops the build if the configured policy no longer matches this fixed answer.
HRESULT decide_new_window(ICoreWebView2NewWindowRequestedEventArgs& args) {
    // No new-window hook is configured: handled, and no window is supplied.
    static_assert(kNoNewWindows.handled && !kNoNewWindows.supply_window);
    return args.put_Handled(TRUE);
}

Status install_navigation_hooks(ICoreWebView2& web_view,
                                std::shared_ptr<const NavigationDecision> decision,
                                EventRevokers& registrations) {
    QUIVO_TRY(registrations.on(
        web_view, &ICoreWebView2::add_NavigationStarting, &ICoreWebView2::remove_NavigationStarting,
        [decision](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
            return args ? decide_navigation(*decision, *args) : E_INVALIDARG;
        }));
    return registrations.on(web_view, &ICoreWebView2::add_NewWindowRequested,
                            &ICoreWebView2::remove_NewWindowRequested,
                            [](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                                return args ? decide_new_window(*args) : E_INVALIDARG;
                            });
}

}  // namespace quivo::win
