#include "win/web_view/web_view_window_hook.h"

#include "win/base/native_geometry.h"
#include "win/web_view/web_view_host_window.h"

namespace quivo::win {
namespace {

constexpr UINT_PTR kHookId = 1;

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
                                     Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller)
    : main_window_(main_window), host_(host), controller_(std::move(controller)) {}

Result<std::unique_ptr<WebViewWindowHook>> WebViewWindowHook::install(
    HWND main_window, HWND host, Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller) {
    std::unique_ptr<WebViewWindowHook> hook(
        new WebViewWindowHook(main_window, host, std::move(controller)));
    auto subclass = WindowSubclass::install(main_window, &WebViewWindowHook::procedure, kHookId,
                                            reinterpret_cast<DWORD_PTR>(hook.get()));
    if (!subclass) {
        return hresult_error(E_FAIL);
    }
    hook->subclass_ = std::move(subclass).value();
    return hook;
}

LRESULT CALLBACK WebViewWindowHook::procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam, UINT_PTR, DWORD_PTR data) {
    reinterpret_cast<WebViewWindowHook*>(data)->on_message(message, wparam);
    return DefSubclassProc(window, message, wparam, lparam);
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
