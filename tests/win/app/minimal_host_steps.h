// The start-up order every shell window takes, each step done once and nothing more, for the
// minimal host's form with steps: the start-up benchmark's fair floor. In the order quivo.exe
// takes them: before the loop, the configuration thread, DPI awareness, the message window, dark
// mode, the runtime probe and the bridge key (with OLE, which the drops need); for the window,
// its centred frame, theme, icon and taskbar tab; for the web view, the host window, the profile
// folder and the environment's options, then the settings, the page scripts, the request filters,
// one handler of each event the shell listens to, and the window hook. The image's manifest
// comes with the form's resources.
#pragma once

#include <windows.h>

#include <wrl/client.h>

#include <string>

#include "win/webview2/webview2_interfaces.h"

namespace minimal_host_steps {

// The address a shell's first page has: answered from memory by the request handler.
inline constexpr wchar_t kLocalAddress[] = L"http://quivo-shell.localhost/";

void before_window();

// The main window's frame: the shell's logical size, centred on the primary monitor's work area.
RECT centred_frame(DWORD style);
void dress_window(HWND window);

// The child window the web view is made in, over the main window's whole client area.
HWND create_host_window(HWND window);
std::wstring profile_folder();
Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions> environment_options();

// After the controller is made: settings, scripts, filters, handlers and the hook, once each.
void set_up_web_view(HWND window, HWND host, ICoreWebView2Environment* environment,
                     ICoreWebView2Controller* controller, ICoreWebView2* web_view);

}  // namespace minimal_host_steps
