#include "win/window/key_messages.h"

#include "win/base/registered_message.h"

namespace quivo::win {
namespace {

bool held(int virtual_key) {
    // The high bit means the key is down; the low bit is the toggle state and must be masked out.
    // The state is that of the last message this thread took from its queue.
    return (GetKeyState(virtual_key) & 0x8000) != 0;
}

// The name a key has in a shown accelerator; empty for none.
std::string key_name(UINT key) {
    // For letters and digits the virtual key code equals the ASCII code.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return std::string(1, static_cast<char>(key));
    }
    if (key >= VK_F1 && key <= VK_F24) {
        // VK_F5 lies 4 above VK_F1, which gives "F5".
        return "F" + std::to_string(key - VK_F1 + 1);
    }
    switch (key) {
        case VK_SPACE:
            return "Space";
        case VK_TAB:
            return "Tab";
        case VK_RETURN:
            return "Enter";
        case VK_ESCAPE:
            return "Esc";
        case VK_BACK:
            return "Backspace";
        case VK_DELETE:
            return "Del";
        case VK_INSERT:
            return "Ins";
        case VK_HOME:
            return "Home";
        case VK_END:
            return "End";
        case VK_PRIOR:
            return "PgUp";
        case VK_NEXT:
            return "PgDn";
        case VK_UP:
            return "Up";
        case VK_DOWN:
            return "Down";
        case VK_LEFT:
            return "Left";
        case VK_RIGHT:
            return "Right";
        case VK_SNAPSHOT:
            return "PrtSc";
        case VK_ADD:
        case VK_OEM_PLUS:
            return "+";
        case VK_SUBTRACT:
        case VK_OEM_MINUS:
            return "-";
        default:
            break;
    }
    // Punctuation: the character the key types without modifiers on the user's layout.
    const UINT typed = MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0x7FFF;
    // The mask above drops the top bit, which marks dead keys, so they are named too. Zero, for no
    // character, and anything outside printable ASCII give no name. A lowercase letter becomes
    // uppercase: 97 - 32 = 65, 'A'.
    if (typed > 0x20 && typed < 0x7F) {
        return std::string(1, static_cast<char>(typed >= 'a' && typed <= 'z' ? typed - 32 : typed));
    }
    return {};
}

}  // namespace

UINT accelerator_key_message() {
    static constinit const RegisteredMessage message{L"quivo-accelerator-key"};
    return message.id();
}

UINT edit_key_message() {
    static constinit const RegisteredMessage message{L"quivo-edit-key"};
    return message.id();
}

std::string shown_key(UINT virtual_key) {
    std::string key = key_name(virtual_key);
    if (key.empty()) {
        return key;
    }
    std::string shown;
    // AltGr arrives as the right Alt with a left Ctrl the system adds on layouts that have it:
    // a character shift, which never stands for Ctrl+Alt.
    const bool alt_gr =
        held(VK_RMENU) && held(VK_LCONTROL) && !held(VK_RCONTROL) && !held(VK_LMENU);
    // The order accelerators are shown in.
    if (held(VK_CONTROL) && !alt_gr) {
        shown += "Ctrl+";
    }
    if (held(VK_LWIN) || held(VK_RWIN)) {
        shown += "Win+";
    }
    if (alt_gr) {
        shown += "AltGr+";
    } else if (held(VK_MENU)) {
        shown += "Alt+";
    }
    if (held(VK_SHIFT)) {
        shown += "Shift+";
    }
    return shown + key;
}

}  // namespace quivo::win
