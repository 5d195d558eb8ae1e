// Keys passed between the main window's parts that do not know each other (the web view and the
// menus), as registered messages sent to the main window, and keys as menus show them.
#pragma once

#include <windows.h>

#include <string>

namespace quivo::win {

// A key pressed while the web view has focus, offered to the window's menus: wParam is the
// virtual key, lParam the key message's lParam. Nonzero answer: an item took the key, which must
// not reach the page.
UINT accelerator_key_message();

// Asks the web view to act on its focused content as the editing key Ctrl+wParam would (wParam
// a virtual key: 'C' copies). Nonzero answer: the key was sent.
UINT edit_key_message();

// The key with the modifiers held now, in the form menus show accelerators ("Ctrl+Shift+S",
// "Alt+F4", "AltGr+E"); empty for a modifier on its own or a key no accelerator can name.
std::string shown_key(UINT virtual_key);

}  // namespace quivo::win
