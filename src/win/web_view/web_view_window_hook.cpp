#include "win/web_view/web_view_window_hook.h"

#include "win/base/native_geometry.h"
#include "win/base/window_procedure.h"
#include "win/web_view/web_view_host_window.h"
#include "win/window/key_messages.h"

namespace quivo::win {
namespace {

constexpr UINT_PTR kHookId = 1;

// Ctrl+`key` as the keyboard gives it, with its scan codes (the page reads them as the key's
// code), to the window with the keyboard focus.
bool send_ctrl_key(UINT key) {
    INPUT keys[4] = {};
    const WORD codes[4] = {VK_CONTROL, static_cast<WORD>(key), static_cast<WORD>(key), VK_CONTROL};
    for (int index = 0; index < 4; ++index) {
        keys[index].type = INPUT_KEYBOARD;
        keys[index].ki.wVk = codes[index];
        keys[index].ki.wScan = static_cast<WORD>(MapVirtualKeyW(codes[index], MAPVK_VK_TO_VSC));
        keys[index].ki.dwFlags = index < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    return SendInput(4, keys, sizeof(INPUT)) == 4;
}

}  // namespace

Status fit_web_view(HWND main_window, HWND host, ICoreWebView2Controller* controller) {
    RECT client{};
    if (!GetClientRect(main_window, &client)) {
        return last_win32_error();
    }
    const LONG width = rect_width(client);
    const LONG height = rect_height(client);
    QUIVO_TRY(check_hresult(controller->put_Bounds(RECT{0, 0, width, height})));
    return resize_web_view_host_window(host, width, height);
}

WebViewWindowHook::WebViewWindowHook(HWND main_window, HWND host,
                                     Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller,
                                     LoopControl* loop)
    : main_window_(main_window), host_(host), controller_(std::move(controller)), loop_(loop) {}

Result<std::unique_ptr<WebViewWindowHook>> WebViewWindowHook::install(
    HWND main_window, HWND host, Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller,
    LoopControl* loop) {
    std::unique_ptr<WebViewWindowHook> hook(
        new WebViewWindowHook(main_window, host, std::move(controller), loop));
    auto subclass = WindowSubclass::install(
        main_window, &WindowProcedure::of_subclass<&WebViewWindowHook::on_window_message>, kHookId,
        reinterpret_cast<DWORD_PTR>(hook.get()));
    if (!subclass) {
        return hresult_error(E_FAIL);
    }
    hook->subclass_ = std::move(subclass).value();
    return hook;
}

LRESULT WebViewWindowHook::on_window_message(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
    if (message == edit_key_message() && message != 0) {
        return send_edit_key(static_cast<UINT>(wparam)) ? 1 : 0;
    }
    on_message(message, wparam);
    return call_next_subclass(window, message, wparam, lparam);
}

bool WebViewWindowHook::send_edit_key(UINT key) {
    // The page's focused content gets the key as if the user typed it: the runtime's own
    // editing, which a page cannot refuse the way it can refuse scripted clipboard access.
    if (!controller_ || key == 0 ||
        FAILED(controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC))) {
        return false;
    }
    // Only into the web view: a key landing on the main window would pick the item again.
    const HWND focus = GetFocus();
    if (focus == nullptr || !IsChild(host_, focus)) {
        return false;
    }
    return send_ctrl_key(key);
}

// Failures here are dropped: the message goes on to the window whatever happens.
void WebViewWindowHook::on_message(UINT message, WPARAM wparam) {
    if (message == WM_DESTROY) {
        controller_.Reset();
        return;
    }
    if (!controller_) {
        return;
    }
    switch (message) {
        case WM_SIZE:
            // A minimised window keeps the web view at its last size.
            if (RECT client{}; wparam != SIZE_MINIMIZED && GetClientRect(main_window_, &client)) {
                controller_->put_Bounds(RECT{0, 0, client.right, client.bottom});
                (void)resize_web_view_host_window(host_, client.right, client.bottom);
            }
            break;
        case WM_MOVE:
        case WM_MOVING:
            // Pop-ups of the page (select lists, tooltips) follow the window.
            controller_->NotifyParentWindowPositionChanged();
            break;
        case WM_SETFOCUS:
        case WM_ENTERSIZEMOVE:
            controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);
            break;
        default:
            break;
    }
}

}  // namespace quivo::win
