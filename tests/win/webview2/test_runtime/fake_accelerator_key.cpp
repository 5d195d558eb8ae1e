#include "fake_accelerator_key.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "fake_controller.h"

namespace quivo::test_runtime {

HRESULT STDMETHODCALLTYPE
FakeAcceleratorKeyArgs::get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) {
    if (kind == nullptr) {
        return E_POINTER;
    }
    *kind = kind_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeAcceleratorKeyArgs::get_VirtualKey(UINT* key) {
    if (key == nullptr) {
        return E_POINTER;
    }
    *key = key_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeAcceleratorKeyArgs::get_KeyEventLParam(INT* lparam) {
    if (lparam == nullptr) {
        return E_POINTER;
    }
    *lparam = lparam_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE
FakeAcceleratorKeyArgs::get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) {
    if (status == nullptr) {
        return E_POINTER;
    }
    *status = {};
    status->RepeatCount = 1;
    // Undoes the packing done in play_accelerator_key: 0x201E0001 gives scan code 0x1E,
    // IsMenuKeyDown 1 and WasKeyDown 0.
    status->ScanCode = (static_cast<UINT32>(lparam_) >> 16) & 0xFF;
    status->IsMenuKeyDown = (lparam_ >> 29) & 1;
    status->WasKeyDown = (lparam_ >> 30) & 1;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeAcceleratorKeyArgs::get_Handled(BOOL* handled) {
    if (handled == nullptr) {
        return E_POINTER;
    }
    *handled = handled_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeAcceleratorKeyArgs::put_Handled(BOOL handled) {
    handled_ = handled;
    return S_OK;
}

void play_accelerator_key(const std::string& line) {
    std::istringstream words(line);
    std::string key_word;
    words >> key_word;
    const UINT key = static_cast<UINT>(std::stoul(key_word, nullptr, 0));
    bool ctrl = false, alt = false, shift = false, repeat = false, alt_gr = false;
    for (std::string word; words >> word;) {
        ctrl |= word == "ctrl";
        alt |= word == "alt";
        shift |= word == "shift";
        repeat |= word == "repeat";
        alt_gr |= word == "altgr";
    }
    FakeController* controller = FakeController::latest;
    if (controller == nullptr || !IsWindow(controller->view_window())) {
        Runtime::get().log("event ignored accelerator-key");
        return;
    }
    // The key reaches the view's window as the keyboard's key does, on the host's thread while
    // the modifiers are down, so the host reads them from its own keyboard state. AltGr is the
    // right Alt with the left Ctrl Windows adds on layouts that have it.
    BYTE saved[256] = {};
    GetKeyboardState(saved);
    BYTE pressed[256];
    std::copy(std::begin(saved), std::end(saved), std::begin(pressed));
    const auto press = [&](int virtual_key, bool down) { pressed[virtual_key] = down ? 0x80 : 0; };
    press(VK_CONTROL, ctrl || alt_gr);
    press(VK_LCONTROL, ctrl || alt_gr);
    press(VK_MENU, alt || alt_gr);
    press(VK_LMENU, alt);
    press(VK_RMENU, alt_gr);
    press(VK_SHIFT, shift);
    press(VK_LSHIFT, shift);
    SetKeyboardState(pressed);
    // With Ctrl held a key is no system key, and its context bit stays clear.
    const bool system_key = (alt || alt_gr) && !ctrl && !alt_gr;
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    const LPARAM lparam = static_cast<LPARAM>(1 | (scan << 16) | (system_key ? 1u << 29 : 0u) |
                                              (repeat ? 1u << 30 : 0u));
    SendMessageW(controller->view_window(), system_key ? WM_SYSKEYDOWN : WM_KEYDOWN, key, lparam);
    SetKeyboardState(saved);
}

}  // namespace quivo::test_runtime
