/*
 * Takes a window and its web view through start-up work in small Win32 and WebView2 steps, mostly
 * ignoring failures and going on. before_window prepares the process and thread; the caller then
 * makes the main window, dresses it, puts a host child inside it and passes the finished
 * controller to set_up_web_view. That last call fills the globals that the request handler and the
 * window hook read later, when messages and events arrive. OLE must be up on the calling thread
 * before dress_window, whose taskbar step creates a COM object.
 */
#include "minimal_host_steps.h"

#include <bcrypt.h>
#include <commctrl.h>
#include <dwmapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <shobjidl.h>

#include "minimal_com_object.h"
#include "win/webview2/environment_options.h"
#include "win/webview2/webview2_loader.h"

namespace minimal_host_steps {
namespace {

using Microsoft::WRL::ComPtr;

// The shell's window size in logical pixels.
constexpr int kLogicalWidth = 1280;
constexpr int kLogicalHeight = 820;

// A handler that answers every call with S_OK: as little as a registration takes.
template <class Interface, class First, class Second>
class Listener : public MinimalComObject<Interface> {
  public:
    // The template arguments must match the interface's own Invoke parameters exactly, or override
    // fails to compile.
    HRESULT STDMETHODCALLTYPE Invoke(First, Second) override { return S_OK; }

  protected:
    // Protected, so a Listener can't live on the stack or be deleted from outside; it has to be
    // made with new and end through its reference count.
    ~Listener() override = default;
};

// Attach adds no reference, so this relies on a new object starting with a count of one. Plain
// assignment would add a second that nobody releases.
template <class Handler>
ComPtr<Handler> make() {
    ComPtr<Handler> handler;
    handler.Attach(new Handler());
    return handler;
}

// Looks in System32 alone, so a DLL of the same name beside the program is not picked up. The
// module is not freed here, which keeps the returned address valid.
FARPROC system_export(const wchar_t* module, const char* name) {
    HMODULE loaded = LoadLibraryExW(module, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return loaded != nullptr ? GetProcAddress(loaded, name) : nullptr;
}

// A missing module or export comes back as null, which callers test before calling. The step
// through void (*)() avoids the compiler's warning about casting between unlike function types.
template <class Function>
Function system_function(const wchar_t* module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(system_export(module, name)));
}

// The thread's body returns at once, so what remains is the cost of making a thread and joining
// it. With the reservation flag the 8 MiB (8,388,608 bytes) are address space set aside; without
// it they would be the initial commit.
void run_configuration_thread() {
    HANDLE thread = CreateThread(
        nullptr, 8 * 1024 * 1024, [](void*) -> DWORD { return 0; }, nullptr,
        STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread != nullptr) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

// Has to run before the process makes its first window. The function is looked up at run time
// because older systems lack it; there the awareness stays as it was.
void set_dpi_awareness() {
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    if (auto set_context =
            system_function<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        set_context(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    }
}

LRESULT CALLBACK message_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

void create_message_window() {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = message_window_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QuivoMinimalHostMessages";
    RegisterClassExW(&window_class);
    // HWND_MESSAGE makes a message-only window: it isn't shown, isn't found among the top-level
    // windows and gets no broadcasts.
    CreateWindowExW(0, window_class.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                    window_class.hInstance, nullptr);
}

// The exports used here have no names, just ordinals, so the system's version is checked before
// they are looked up.
void allow_dark_mode() {
    using GetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    auto get_version = system_function<GetVersion>(L"ntdll.dll", "RtlGetVersion");
    // RtlGetVersion returns 0 on success and reports the real version whatever the manifest
    // declares. Windows 11 also has major version 10, so build 22000 passes, while 17134 stops
    // here.
    if (get_version == nullptr || get_version(&version) != 0 || version.dwMajorVersion != 10 ||
        version.dwBuildNumber < 17763) {
        return;
    }
    HMODULE uxtheme = LoadLibraryExW(L"uxtheme.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (uxtheme == nullptr) {
        return;
    }
    using SetMode = int(WINAPI*)(int);
    using Refresh = void(WINAPI*)();
    // Where 135 is missing (Wine), 104 is some other export: both or neither.
    auto set_mode = reinterpret_cast<SetMode>(
        reinterpret_cast<void (*)()>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(135))));
    auto refresh = reinterpret_cast<Refresh>(
        reinterpret_cast<void (*)()>(GetProcAddress(uxtheme, MAKEINTRESOURCEA(104))));
    if (set_mode != nullptr && refresh != nullptr) {
        // The mode goes in first, so that the refresh finds it already set.
        set_mode(1);
        refresh();
    }
}

void probe_runtime() {
    LPWSTR version = nullptr;
    GetAvailableCoreWebView2BrowserVersionString(nullptr, &version);
    // Freeing null does nothing, so no branch is needed for a machine where no runtime is found.
    CoTaskMemFree(version);
}

// The key is dropped on return; the draw itself is the step. Which generator runs depends on which
// export exists, not on whether a call succeeds.
void draw_bridge_key() {
    BYTE key[16] = {};
    using Random = BOOL(WINAPI*)(PBYTE, SIZE_T);
    using OlderRandom = NTSTATUS(WINAPI*)(BCRYPT_ALG_HANDLE, PUCHAR, ULONG, ULONG);
    // The older generators only where the newer one is missing, as the shell does.
    if (auto random = system_function<Random>(L"bcryptprimitives.dll", "ProcessPrng")) {
        random(key, sizeof key);
    } else if (auto advapi = system_function<BOOLEAN(WINAPI*)(PVOID, ULONG)>(L"advapi32.dll",
                                                                             "SystemFunction036")) {
        advapi(key, sizeof key);
    } else if (auto older = system_function<OlderRandom>(L"bcrypt.dll", "BCryptGenRandom")) {
        // A null algorithm handle is valid here just because the flag asks for the system's
        // preferred generator.
        older(nullptr, key, sizeof key, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    }
}

void apply_theme(HWND window) {
    // Starts as light, so a missing registry value gives a light title bar. A stored 0 turns dark
    // to TRUE.
    DWORD light = 1;
    DWORD size = sizeof light;
    RegGetValueW(HKEY_CURRENT_USER,
                 L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
                 L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    const BOOL dark = light == 0 ? TRUE : FALSE;
    constexpr DWORD kUseImmersiveDarkMode = 20;
    DwmSetWindowAttribute(window, kUseImmersiveDarkMode, &dark, sizeof dark);
}

void set_icon(HWND window) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The first pair spells out its type because the loop deduces the list's element type from it;
    // the second can then be bare braces.
    for (const auto& [kind, metric] : {std::pair{ICON_SMALL, SM_CXSMICON}, {ICON_BIG, SM_CXICON}}) {
        const int side = GetSystemMetrics(metric);
        // LR_SHARED leaves the icon with the system, so it must not be destroyed here. Asking for
        // the exact side lets the loader pick the closest image in the resource.
        HANDLE icon = LoadImageW(instance, MAKEINTRESOURCEW(32512), IMAGE_ICON, side, side,
                                 LR_DEFAULTCOLOR | LR_SHARED);
        SendMessageW(window, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
}

void add_taskbar_tab(HWND window) {
    ComPtr<ITaskbarList> taskbar;
    if (SUCCEEDED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&taskbar))) &&
        SUCCEEDED(taskbar->HrInit())) {
        taskbar->AddTab(window);
    }
}

LRESULT CALLBACK host_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

// Holds a reference, so the controller outlives the caller's own pointer until the main window
// goes. Being a single global, it serves one main window at a time.
ComPtr<ICoreWebView2Controller> hooked_controller;
// A plain handle, not owned: as a child, the host is destroyed with the main window. The hook
// reads it just when hooked_controller is set.
HWND hooked_host = nullptr;

// The hook on the main window: the host and the web view follow its client area.
LRESULT CALLBACK window_hook(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR id,
                             DWORD_PTR) {
    if (message == WM_SIZE && hooked_controller) {
        RECT client{};
        GetClientRect(window, &client);
        // A client rectangle starts at (0, 0), so right and bottom are its width and height. The
        // same rectangle then serves as the controller's bounds inside the host.
        MoveWindow(hooked_host, 0, 0, client.right, client.bottom, TRUE);
        hooked_controller->put_Bounds(client);
    } else if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets, so the hook must come off here. The
        // message still goes on to DefSubclassProc below, as do the others.
        RemoveWindowSubclass(window, window_hook, id);
        hooked_controller.Reset();
    }
    return DefSubclassProc(window, message, wparam, lparam);
}

// Set by set_up_web_view before the request handler is registered, because a response can be made
// only through the environment.
ComPtr<ICoreWebView2Environment> answering_environment;

// The first page, answered from memory as the shell answers from its embedded files.
HRESULT STDMETHODCALLTYPE answer_request(ICoreWebView2WebResourceRequestedEventArgs* request) {
    static constexpr char kPage[] = "<!doctype html><title>Minimal host</title><p>Minimal host";
    ComPtr<IStream> body;
    // The - 1 leaves the string's closing zero byte out of the body. SHCreateMemStream copies the
    // bytes and returns a stream with one reference, which Attach takes over.
    body.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(kPage), sizeof kPage - 1));
    ComPtr<ICoreWebView2WebResourceResponse> response;
    if (answering_environment &&
        SUCCEEDED(answering_environment->CreateWebResourceResponse(
            body.Get(), 200, L"OK", L"content-type: text/html", &response))) {
        request->put_Response(response.Get());
    }
    // If no response could be made, S_OK without put_Response lets the request go on as if
    // unhandled.
    return S_OK;
}

// Replaces Listener's empty answer for the one event that needs a result; the page is the same for
// whichever filtered address is asked for.
class RequestAnswer final
    : public Listener<ICoreWebView2WebResourceRequestedEventHandler, ICoreWebView2*,
                      ICoreWebView2WebResourceRequestedEventArgs*> {
  public:
    HRESULT STDMETHODCALLTYPE Invoke(ICoreWebView2*,
                                     ICoreWebView2WebResourceRequestedEventArgs* args) override {
        return answer_request(args);
    }
};

}  // namespace

void before_window() {
    run_configuration_thread();
    set_dpi_awareness();
    create_message_window();
    allow_dark_mode();
    probe_runtime();
    draw_bridge_key();
    // OLE for the web view's drops; the common controls are the hook's, below.
    OleInitialize(nullptr);
}

RECT centred_frame(DWORD style) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // At 96 dpi the client stays 1280 x 820; at 144 dpi it becomes 1920 x 1230. AdjustWindowRectEx
    // then moves left and top below zero to make room for the frame, hence the differences for
    // width and height.
    RECT frame{0, 0, MulDiv(kLogicalWidth, dpi, 96), MulDiv(kLogicalHeight, dpi, 96)};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const RECT& work = monitor.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // The work area need not start at 0, for instance with a taskbar on the left, so its origin is
    // added. A frame 1296 wide on a work area from 0 to 1920 gets left = 312.
    const int left = work.left + (work.right - work.left - width) / 2;
    const int top = work.top + (work.bottom - work.top - height) / 2;
    return {left, top, left + width, top + height};
}

void dress_window(HWND window) {
    apply_theme(window);
    set_icon(window);
    add_taskbar_tab(window);
}

HWND create_host_window(HWND window) {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = host_procedure;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"QuivoMinimalHostView";
    RegisterClassExW(&window_class);
    RECT client{};
    // The host starts at the current client size, since the hook that makes it follow later sizes
    // is installed only in set_up_web_view.
    GetClientRect(window, &client);
    return CreateWindowExW(0, window_class.lpszClassName, nullptr,
                           WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, client.right,
                           client.bottom, window, nullptr, window_class.hInstance, nullptr);
}

// Gives the path without creating the folder, or an empty string when the local data folder can't
// be found.
std::wstring profile_folder() {
    PWSTR local = nullptr;
    std::wstring folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &local))) {
        folder = std::wstring(local) + L"\\QuivoMinimalHost";
    }
    // The buffer must be freed after a failed call too, so this stands outside the branch.
    CoTaskMemFree(local);
    return folder;
}

ComPtr<ICoreWebView2EnvironmentOptions> environment_options() {
    wchar_t language[LOCALE_NAME_MAX_LENGTH] = {};
    GetUserDefaultLocaleName(language, LOCALE_NAME_MAX_LENGTH);
    auto options = quivo::win::make_environment_options(
        {.browser_arguments = L"--disable-features=msWebOOUI,msPdfOOUI", .language = language});
    // A failure to build the options becomes a null pointer, which the caller has to expect.
    return options ? std::move(options).value() : nullptr;
}

// Call this before the first navigation: settings take effect with the next one, and the first
// page needs the filter and its handler in place.
void set_up_web_view(HWND window, HWND host, ICoreWebView2Environment* environment,
                     ICoreWebView2Controller* controller, ICoreWebView2* web_view) {
    ComPtr<ICoreWebView2Settings> settings;
    if (SUCCEEDED(web_view->get_Settings(&settings))) {
        settings->put_IsStatusBarEnabled(FALSE);
        settings->put_AreDefaultContextMenusEnabled(TRUE);
        settings->put_IsZoomControlEnabled(FALSE);
        settings->put_AreDevToolsEnabled(FALSE);
        settings->put_IsScriptEnabled(TRUE);
    }
    // The script runs in each new document before the page's own scripts, so they can already see
    // the marker.
    web_view->AddScriptToExecuteOnDocumentCreated(
        L"Object.defineProperty(window, '__MINIMAL_HOST__', { value: true });",
        make<Listener<ICoreWebView2AddScriptToExecuteOnDocumentCreatedCompletedHandler, HRESULT,
                      LPCWSTR>>()
            .Get());
    // The request event is raised just for addresses that match a filter. For kLocalAddress the
    // star covers "localhost/".
    web_view->AddWebResourceRequestedFilter(L"http://quivo-shell.*",
                                            COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);

    answering_environment = environment;
    // One token is overwritten by each registration below, which is enough because no handler is
    // removed by token. The temporary ComPtr from make lives until its call ends; by COM's rules
    // the web view holds its own reference from then on.
    EventRegistrationToken token{};
    web_view->add_WebResourceRequested(make<RequestAnswer>().Get(), &token);
    web_view->add_NavigationStarting(
        make<Listener<ICoreWebView2NavigationStartingEventHandler, ICoreWebView2*,
                      ICoreWebView2NavigationStartingEventArgs*>>()
            .Get(),
        &token);
    web_view->add_NewWindowRequested(
        make<Listener<ICoreWebView2NewWindowRequestedEventHandler, ICoreWebView2*,
                      ICoreWebView2NewWindowRequestedEventArgs*>>()
            .Get(),
        &token);
    web_view->add_WebMessageReceived(
        make<Listener<ICoreWebView2WebMessageReceivedEventHandler, ICoreWebView2*,
                      ICoreWebView2WebMessageReceivedEventArgs*>>()
            .Get(),
        &token);
    web_view->add_ContentLoading(
        make<Listener<ICoreWebView2ContentLoadingEventHandler, ICoreWebView2*,
                      ICoreWebView2ContentLoadingEventArgs*>>()
            .Get(),
        &token);
    web_view->add_NavigationCompleted(
        make<Listener<ICoreWebView2NavigationCompletedEventHandler, ICoreWebView2*,
                      ICoreWebView2NavigationCompletedEventArgs*>>()
            .Get(),
        &token);
    web_view->add_ProcessFailed(
        make<Listener<ICoreWebView2ProcessFailedEventHandler, ICoreWebView2*,
                      ICoreWebView2ProcessFailedEventArgs*>>()
            .Get(),
        &token);
    web_view->add_WindowCloseRequested(
        make<Listener<ICoreWebView2WindowCloseRequestedEventHandler, ICoreWebView2*, IUnknown*>>()
            .Get(),
        &token);
    controller->add_AcceleratorKeyPressed(
        make<Listener<ICoreWebView2AcceleratorKeyPressedEventHandler, ICoreWebView2Controller*,
                      ICoreWebView2AcceleratorKeyPressedEventArgs*>>()
            .Get(),
        &token);
    // Older runtimes don't have this interface; there the registration is skipped and the rest
    // goes on.
    ComPtr<ICoreWebView2Environment5> with_exits;
    if (SUCCEEDED(environment->QueryInterface(IID_PPV_ARGS(&with_exits)))) {
        with_exits->add_BrowserProcessExited(
            make<Listener<ICoreWebView2BrowserProcessExitedEventHandler, ICoreWebView2Environment*,
                          ICoreWebView2BrowserProcessExitedEventArgs*>>()
                .Get(),
            &token);
    }

    // Both globals are filled before the hook goes in, so the first WM_SIZE it sees finds them.
    // The id 1 comes back to window_hook, which needs it to remove itself.
    hooked_controller = controller;
    hooked_host = host;
    SetWindowSubclass(window, window_hook, 1, 0);
}

}  // namespace minimal_host_steps
