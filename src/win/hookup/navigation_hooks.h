// The web view's navigation decisions: every top-level navigation asks the navigation decision
// and is cancelled only on a deny; every request of a document for a new window is marked
// handled without a window, so nothing opens and the document stays.
#pragma once

#include <memory>

#include "core/hookup/navigation_decision.h"
#include "win/base/system_error.h"
#include "win/com/event_revoker.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

// Handles one NavigationStarting event.
HRESULT decide_navigation(const NavigationDecision& decision,
                          ICoreWebView2NavigationStartingEventArgs& args);

// Handles one NewWindowRequested event.
HRESULT decide_new_window(ICoreWebView2NewWindowRequestedEventArgs& args);

// Adds the NavigationStarting and NewWindowRequested handlers, kept in `registrations`; the
// first keeps `decision` for as long as the runtime keeps it.
Status install_navigation_hooks(ICoreWebView2& web_view,
                                std::shared_ptr<const NavigationDecision> decision,
                                EventRevokers& registrations);

}  // namespace quivo::win
