// The measuring stick of the start-up benchmark: the least a program does to host the web view on
// the same runtime, found by the same loader as quivo.exe. It opens one window, creates the
// environment and a controller over the whole client area, shows about:blank and waits until the
// window is closed; nothing else. For the engine benchmark's same page, its command line may name
// the address to show and then, after a space, a user data folder (as quivo.exe gives one).
//
// Built twice from this file. Bare, it is only that. With QUIVO_MINIMAL_HOST_STEPS it also takes
// each step of the shell's start-up order once (minimal_host_steps.h): the start-up benchmark's
// fair floor. Its web view is then made in a host window, shows the shell's local address
// (answered from memory) unless the command line names another, and keeps its profile in a
// folder of its own under the local application data.
#include <windows.h>

#ifdef QUIVO_MINIMAL_HOST_STEPS
#include "minimal_host_steps.h"
#endif

#include <wrl/client.h>

#include <string>

#include "minimal_com_object.h"
#include "win/webview2/webview2_interfaces.h"
#include "win/webview2/webview2_loader.h"

namespace {

using Microsoft::WRL::ComPtr;

// A completion handler that runs a plain function with a context pointer: no allocation and no
// exceptions, as small as a handler object gets.
template <class Interface, class Result>
class Completion final : public MinimalComObject<Interface> {
  public:
    using Body = HRESULT (*)(HWND, HRESULT, Result*);
    Completion(HWND window, Body body) : window_(window), body_(body) {}

    HRESULT STDMETHODCALLTYPE Invoke(HRESULT result, Result* value) override {
        return body_(window_, result, value);
    }

  private:
    ~Completion() override = default;
    HWND window_;
    Body body_;
};

ComPtr<ICoreWebView2Controller> controller;
#ifdef QUIVO_MINIMAL_HOST_STEPS
std::wstring address = minimal_host_steps::kLocalAddress;
HWND host = nullptr;
#else
std::wstring address = L"about:blank";
#endif

#ifdef QUIVO_MINIMAL_HOST_STEPS
ComPtr<ICoreWebView2Environment> created_environment;
#endif

HRESULT controller_created(HWND window, HRESULT result, ICoreWebView2Controller* created) {
    if (FAILED(result) || created == nullptr) {
        PostQuitMessage(2);
        return S_OK;
    }
    controller = created;
    RECT client{};
    GetClientRect(window, &client);
    controller->put_Bounds(client);
    ComPtr<ICoreWebView2> web_view;
    if (SUCCEEDED(controller->get_CoreWebView2(&web_view))) {
#ifdef QUIVO_MINIMAL_HOST_STEPS
        minimal_host_steps::set_up_web_view(window, host, created_environment.Get(),
                                            controller.Get(), web_view.Get());
#endif
        web_view->Navigate(address.c_str());
    }
    return S_OK;
}

HRESULT environment_created(HWND window, HRESULT result, ICoreWebView2Environment* environment) {
    if (FAILED(result) || environment == nullptr) {
        PostQuitMessage(2);
        return S_OK;
    }
    auto* handler = new Completion<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler,
                                   ICoreWebView2Controller>(window, controller_created);
#ifdef QUIVO_MINIMAL_HOST_STEPS
    created_environment = environment;
    environment->CreateCoreWebView2Controller(host, handler);
#else
    environment->CreateCoreWebView2Controller(window, handler);
#endif
    handler->Release();
    return S_OK;
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DESTROY) {
        if (controller) {
            controller->Close();
            controller.Reset();
        }
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR command_line, int) {
    std::wstring user_data_folder;
    if (command_line != nullptr && *command_line != L'\0') {
        address = command_line;
        if (const auto space = address.find(L' '); space != std::wstring::npos) {
            user_data_folder = address.substr(space + 1);
            address.resize(space);
        }
    }
#ifdef QUIVO_MINIMAL_HOST_STEPS
    minimal_host_steps::before_window();
#else
    // The loader's contract: a single-threaded apartment on the calling thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
#endif
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = L"QuivoMinimalHost";
    RegisterClassExW(&window_class);
#ifdef QUIVO_MINIMAL_HOST_STEPS
    const RECT frame = minimal_host_steps::centred_frame(WS_OVERLAPPEDWINDOW);
    HWND window = CreateWindowExW(
        0, window_class.lpszClassName, L"Minimal host", WS_OVERLAPPEDWINDOW, frame.left, frame.top,
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
#else
    HWND window = CreateWindowExW(0, window_class.lpszClassName, L"Minimal host",
                                  WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 1280, 820,
                                  nullptr, nullptr, instance, nullptr);
#endif
    if (window == nullptr) {
        return 1;
    }
#ifdef QUIVO_MINIMAL_HOST_STEPS
    minimal_host_steps::dress_window(window);
#endif
    ShowWindow(window, SW_SHOW);
#ifdef QUIVO_MINIMAL_HOST_STEPS
    host = minimal_host_steps::create_host_window(window);
    if (user_data_folder.empty()) {
        user_data_folder = minimal_host_steps::profile_folder();
    }
    const ComPtr<ICoreWebView2EnvironmentOptions> options =
        minimal_host_steps::environment_options();
#else
    const ComPtr<ICoreWebView2EnvironmentOptions> options;
#endif

    // The runtime folder (and the user data folder unless one is given) is left to the loader:
    // it takes them from the environment and the registry as it does for quivo.exe.
    auto* handler = new Completion<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler,
                                   ICoreWebView2Environment>(window, environment_created);
    const HRESULT started = CreateCoreWebView2EnvironmentWithOptions(
        nullptr, user_data_folder.empty() ? nullptr : user_data_folder.c_str(), options.Get(),
        handler);
    handler->Release();
    if (FAILED(started)) {
        return 2;
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
