// Keys pressed with the focus in the web view, which the runtime offers the host first (the
// controller's accelerator-key event) and which never reach the main window otherwise.
#pragma once

#include <windows.h>

#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

// Offers the key to `main_window`: its menus' accelerators first, then what a focused window
// does with system keys (Alt+F4 asks to close, Alt+Space opens the system menu, Alt and a menu
// bar item's mnemonic opens its menu). The runtime's browser waits until the handler returns, so
// a taken key is marked handled at once and its action posted to the window.
HRESULT offer_accelerator_key(HWND main_window, ICoreWebView2AcceleratorKeyPressedEventArgs& args);

}  // namespace quivo::win
