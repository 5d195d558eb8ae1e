#include "win/web_view/accelerator_keys.h"

#include <cwctype>
#include <optional>

#include "win/window/key_messages.h"

namespace quivo::win {
namespace {

bool held(int virtual_key) {
    return (GetKeyState(virtual_key) & 0x8000) != 0;
}

// Whether an item of `window`'s menu bar has `letter` as its mnemonic ("&File" for F).
bool bar_has_mnemonic(HWND window, wchar_t letter) {
    HMENU bar = GetMenu(window);
    const int count = bar != nullptr ? GetMenuItemCount(bar) : 0;
    for (int position = 0; position < count; ++position) {
        wchar_t text[256] = {};
        if (GetMenuStringW(bar, static_cast<UINT>(position), text, 256, MF_BYPOSITION) <= 0) {
            continue;
        }
        for (const wchar_t* at = text; *at != L'\0' && at[1] != L'\0'; ++at) {
            if (*at == L'&') {
                if (at[1] != L'&' && std::towupper(at[1]) == std::towupper(letter)) {
                    return true;
                }
                ++at;  // "&&" is a shown ampersand
            }
        }
    }
    return false;
}

// The system command a window's default handling gives an Alt key of the keyboard; none when
// the key means nothing to the window.
std::optional<LPARAM> system_key_menu(HWND window, UINT key) {
    if (key == VK_SPACE) {
        return LPARAM{L' '};
    }
    const UINT typed = MapVirtualKeyW(key, MAPVK_VK_TO_CHAR) & 0x7FFF;
    if (typed > L' ' && bar_has_mnemonic(window, static_cast<wchar_t>(typed))) {
        return static_cast<LPARAM>(std::towlower(static_cast<wchar_t>(typed)));
    }
    return std::nullopt;
}

}  // namespace

HRESULT offer_accelerator_key(HWND main_window, ICoreWebView2AcceleratorKeyPressedEventArgs& args) {
    COREWEBVIEW2_KEY_EVENT_KIND kind{};
    UINT key = 0;
    INT lparam = 0;
    if (FAILED(args.get_KeyEventKind(&kind)) || FAILED(args.get_VirtualKey(&key)) ||
        FAILED(args.get_KeyEventLParam(&lparam))) {
        return S_OK;  // the key goes on to the page
    }
    if (kind != COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN &&
        kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN) {
        return S_OK;
    }
    // The menus only look the key up here and post what it picks.
    if (SendMessageW(main_window, accelerator_key_message(), key, lparam) != 0) {
        return args.put_Handled(TRUE);
    }
    // System keys are Alt keys without Ctrl (so never AltGr); a repeat does nothing more.
    const bool repeat = (lparam & (1 << 30)) != 0;
    if (kind != COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN || held(VK_CONTROL)) {
        return S_OK;
    }
    if (key == VK_F4) {
        // The close request, as the close button makes it: a listening page still decides.
        const HRESULT handled = args.put_Handled(TRUE);
        if (!repeat) {
            PostMessageW(main_window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        return handled;
    }
    if (const auto menu = system_key_menu(main_window, key)) {
        const HRESULT handled = args.put_Handled(TRUE);
        if (!repeat) {
            PostMessageW(main_window, WM_SYSCOMMAND, SC_KEYMENU, *menu);
        }
        return handled;
    }
    return S_OK;
}

}  // namespace quivo::win
