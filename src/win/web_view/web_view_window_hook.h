// Keeps the web view in step with its main window: size, position and focus, and carries out
// the window's editing keys (edit_key_message) in it. Installed as a
// subclass of the main window; it holds a reference to the controller until the main window is
// destroyed.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <memory>

#include "win/base/loop_control.h"
#include "win/base/system_error.h"
#include "win/base/window_subclass.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

// Sets the controller's bounds to the main window's whole client area and gives the host window
// the same size. Stops at the first failure.
Status fit_web_view(HWND main_window, HWND host, ICoreWebView2Controller* controller);

class WebViewWindowHook {
  public:
    // Subclasses `main_window`; removed again when the object goes. A failure inside a message is
    // a fatal error of `loop`.
    static Result<std::unique_ptr<WebViewWindowHook>> install(
        HWND main_window, HWND host, Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller,
        LoopControl* loop);
    ~WebViewWindowHook() = default;
    WebViewWindowHook(const WebViewWindowHook&) = delete;
    WebViewWindowHook& operator=(const WebViewWindowHook&) = delete;

  private:
    WebViewWindowHook(HWND main_window, HWND host,
                      Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller,
                      LoopControl* loop);
    friend struct WindowProcedure;
    LRESULT on_window_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    LoopControl* loop_for_failures() const { return loop_; }
    void on_message(UINT message, WPARAM wparam);
    // Gives the web view focus and sends it Ctrl+`key` (an editing key); false if it cannot.
    bool send_edit_key(UINT key);

    HWND main_window_;
    HWND host_;
    Microsoft::WRL::ComPtr<ICoreWebView2Controller> controller_;
    LoopControl* loop_;
    // Last: the subclass goes first, before what its messages use.
    WindowSubclass subclass_;
};

}  // namespace quivo::win
