/*
 * Gives the fake controller a real child window and plays the runtime's keyboard and focus
 * behaviour on it. The constructor makes the window, stores the controller's pointer in a window
 * property and hands window and page to the web view. Key messages run from view_window_procedure
 * to view_key, which finds the controller through that property, offers it the key and logs what
 * became of it. Close or the destructor takes the property off and destroys the window.
 */
#include "fake_controller.h"

#include "fake_accelerator_key.h"
#include "fake_environment.h"

namespace quivo::test_runtime {
namespace {

constexpr wchar_t kViewWindowClass[] = L"QuivoTestRuntimeView";
constexpr wchar_t kControllerProperty[] = L"QuivoTestRuntimeController";

// A key pressed with the focus in the view, as the real runtime takes it: the host is offered it
// first (AcceleratorKeyPressed, also for injected keys); a key the host did not handle goes to
// the page, which edits its focused content with it; Alt+F4 and Alt+Space never reach the host's
// window from a focused view (no system menu, no close), as reported on the real runtime.
LRESULT CALLBACK view_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

LRESULT view_key(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto& runtime = Runtime::get();
    const auto key = static_cast<UINT>(wparam);
    // GetKeyState reads the thread's keyboard state, whose high bit means down.
    // play_accelerator_key sets that state around its SendMessageW, so played modifiers are seen
    // here.
    const bool held = (GetKeyState(VK_CONTROL) & 0x8000) != 0 ||
                      (GetKeyState(VK_MENU) & 0x8000) != 0 || message == WM_SYSKEYDOWN;
    const bool special = (key >= VK_F1 && key <= VK_F24) || key == VK_ESCAPE;
    const bool modifier = key == VK_CONTROL || key == VK_MENU || key == VK_SHIFT;
    // Offered for keys with Ctrl or Alt held, function keys and Esc; a page behaviour that takes
    // the window's input itself (a subclass in front of this procedure) has offered them.
    const bool offered_before = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(
                                    window, GWLP_WNDPROC)) != &view_window_procedure;
    FakeController* controller = FakeController::of(window);
    if (controller != nullptr && !offered_before && !modifier && (held || special)) {
        Ref<FakeAcceleratorKeyArgs> args(new FakeAcceleratorKeyArgs(
            message == WM_SYSKEYDOWN ? COREWEBVIEW2_KEY_EVENT_KIND_SYSTEM_KEY_DOWN
                                     : COREWEBVIEW2_KEY_EVENT_KIND_KEY_DOWN,
            key, static_cast<INT>(lparam)));
        // The answer is read as soon as accelerator_key returns, so a handler has to call
        // put_Handled before then.
        Ref<FakeController>::share(controller)->accelerator_key(args.get());
        runtime.log("answer accelerator-key vk=" + std::to_string(key) +
                    " handled=" + std::to_string(args->handled()));
        if (args->handled()) {
            return 0;
        }
    }
    // Bit 30 says the key was already down, so an auto-repeat can be offered to the host again but
    // logs no key line. Ctrl+A played with scan code 0x1E has lparam 0x001E0001 and, if not
    // handled, logs "event key ctrl+65 scan=30"; with repeat it is 0x401E0001 and logs nothing
    // here.
    if ((lparam & (1 << 30)) == 0 && !modifier) {
        const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
        const bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
        runtime.log("event key " + std::string(ctrl ? "ctrl+" : "") + (alt ? "alt+" : "") +
                    std::to_string(key) +
                    " scan=" + std::to_string((static_cast<UINT>(lparam) >> 16) & 0xFF));
    }
    // Returning 0 keeps the key from DefWindowProcW, which would turn it into a system command. A
    // first unhandled Alt+F4 logs the key line with alt+115 above and then this one with vk=115.
    if (message == WM_SYSKEYDOWN && (key == VK_F4 || key == VK_SPACE)) {
        runtime.log("event system-key-kept vk=" + std::to_string(key));
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK view_window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SETFOCUS) {
        Runtime::get().log("event view-focused");
    }
    if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) {
        return view_key(window, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

HWND create_view_window(HWND parent) {
    // A class name can be registered once per module, so the static runs the lambda for the first
    // view and later views reuse the class.
    static const ATOM registered = [] {
        WNDCLASSEXW window_class{};
        window_class.cbSize = sizeof window_class;
        window_class.style = CS_DBLCLKS;  // the engine's pages take double clicks
        window_class.lpfnWndProc = view_window_procedure;
        window_class.hInstance = library_instance();
        window_class.lpszClassName = kViewWindowClass;
        return RegisterClassExW(&window_class);
    }();
    (void)registered;
    // A client rectangle starts at 0,0, so right and bottom serve as the width and height that
    // fill the parent.
    RECT client{};
    GetClientRect(parent, &client);
    HWND view = CreateWindowExW(0, kViewWindowClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, client.right,
                                client.bottom, parent, nullptr, library_instance(), nullptr);
    // "late": the runtime's target comes only with a window made later (drop-target-window).
    if (view != nullptr && environment_variable(L"QUIVO_TEST_RUNTIME_DROP_TARGET") != L"late") {
        FakeWebView::register_own_drop_target(view);
    }
    return view;
}

}  // namespace

// ---- Controller

FakeController::FakeController(FakeEnvironment* environment, HWND parent, std::wstring profile_path)
    : parent_(parent),
      view_window_(create_view_window(parent)),
      web_view_(new FakeWebView(environment, std::move(profile_path))) {
    if (view_window_) {
        GetClientRect(view_window_, &bounds_);
        SetPropW(view_window_, kControllerProperty, this);
    }
    web_view_->set_view_window(view_window_);
    web_view_->set_page(environment->behaviour().make_page(*web_view_.get(), view_window_));
    latest = this;
}

FakeController* FakeController::of(HWND window) {
    return static_cast<FakeController*>(GetPropW(window, kControllerProperty));
}

// Passes on the stored IsVisible_, so it has to be called after the new value is set; other
// property names are ignored.
void FakeController::property_changed(const char* name) {
    if (auto* page = web_view_->page(); page && std::string_view(name) == "IsVisible") {
        page->visibility_changed(IsVisible_ != FALSE);
    }
}

FakeController::~FakeController() {
    // Cleared just when it still points here, so destroying an older controller leaves a newer one
    // reachable for played keys.
    if (latest == this) {
        latest = nullptr;
    }
    // Covers a controller released without Close, which would have set view_window_ to null;
    // IsWindow covers a window that already went with its parent. The property goes first because
    // DestroyWindow sends messages to the window while it runs, and they must not find a
    // controller that is being torn down.
    if (view_window_ && IsWindow(view_window_)) {
        RemovePropW(view_window_, kControllerProperty);
        DestroyWindow(view_window_);
    }
}

HRESULT STDMETHODCALLTYPE FakeController::get_Bounds(RECT* bounds) {
    QUIVO_RECORD(ICoreWebView2Controller, get_Bounds);
    if (bounds == nullptr) {
        return E_POINTER;
    }
    *bounds = bounds_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::put_Bounds(RECT bounds) {
    QUIVO_RECORD(ICoreWebView2Controller, put_Bounds, bounds);
    bounds_ = bounds;
    if (view_window_ && IsWindow(view_window_)) {
        // MoveWindow wants a size, not edges: bounds of 10,20,810,620 place the view at 10,20 with
        // 800 by 600.
        MoveWindow(view_window_, bounds.left, bounds.top, bounds.right - bounds.left,
                   bounds.bottom - bounds.top, TRUE);
    }
    if (auto* page = web_view_->page()) {
        page->bounds_changed(bounds);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) {
    QUIVO_RECORD(ICoreWebView2Controller, SetBoundsAndZoomFactor, bounds, zoomFactor);
    bounds_ = bounds;
    ZoomFactor_ = zoomFactor;
    if (auto* page = web_view_->page()) {
        page->bounds_changed(bounds);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) {
    QUIVO_RECORD(ICoreWebView2Controller, MoveFocus, reason);
    // Once the view's window is gone (its browser died with it), the focus stays where it was.
    if (view_window_ && IsWindow(view_window_)) {
        // When the focus really moves, SetFocus sends WM_SETFOCUS before it returns, so "event
        // view-focused" is logged before the page is told.
        SetFocus(view_window_);
    }
    if (auto* page = web_view_->page()) {
        page->focus();
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::add_AcceleratorKeyPressed(
    ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler, EventRegistrationToken* token) {
    QUIVO_RECORD(ICoreWebView2Controller, add_AcceleratorKeyPressed, eventHandler);
    return accelerator_handlers_.add(eventHandler, token);
}

HRESULT STDMETHODCALLTYPE
FakeController::remove_AcceleratorKeyPressed(EventRegistrationToken token) {
    QUIVO_RECORD(ICoreWebView2Controller, remove_AcceleratorKeyPressed, token);
    return accelerator_handlers_.remove(token) ? S_OK : E_INVALIDARG;
}

HRESULT STDMETHODCALLTYPE FakeController::get_ParentWindow(HWND* parentWindow) {
    QUIVO_RECORD(ICoreWebView2Controller, get_ParentWindow);
    if (parentWindow == nullptr) {
        return E_POINTER;
    }
    *parentWindow = parent_;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::put_ParentWindow(HWND parentWindow) {
    QUIVO_RECORD(ICoreWebView2Controller, put_ParentWindow, parentWindow);
    // Stored even when the view's window is gone, so get_ParentWindow keeps answering with the
    // last parent set.
    parent_ = parentWindow;
    if (view_window_ && IsWindow(view_window_)) {
        SetParent(view_window_, parentWindow);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::NotifyParentWindowPositionChanged() {
    QUIVO_RECORD(ICoreWebView2Controller, NotifyParentWindowPositionChanged);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::Close() {
    QUIVO_RECORD(ICoreWebView2Controller, Close);
    if (!closed_) {
        // Set before the teardown, so a second Close, even one made from within it, does nothing
        // more. The web view is told before this method destroys the window.
        closed_ = true;
        web_view_->closed();
        if (view_window_ && IsWindow(view_window_)) {
            RemovePropW(view_window_, kControllerProperty);
            DestroyWindow(view_window_);
        }
        // Windows may reuse the handle of a destroyed window, so IsWindow alone could later accept
        // an unrelated one; null keeps the other methods and the destructor away from it.
        view_window_ = nullptr;
        web_view_->set_view_window(nullptr);
    }
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeController::get_CoreWebView2(ICoreWebView2** coreWebView2) {
    QUIVO_RECORD(ICoreWebView2Controller, get_CoreWebView2);
    // After Close the host gets 0x8007139F, and its pointer is not written.
    if (closed_) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    return web_view_.give(coreWebView2);
}

}  // namespace quivo::test_runtime
