#include "fake_environment.h"

namespace quivo::test_runtime {

// ---- Environment

std::vector<InterfaceEntry> FakeEnvironment::interfaces() const {
    return {
        QUIVO_INTERFACE(ICoreWebView2Environment),  QUIVO_INTERFACE(ICoreWebView2Environment2),
        QUIVO_INTERFACE(ICoreWebView2Environment3), QUIVO_INTERFACE(ICoreWebView2Environment4),
        QUIVO_INTERFACE(ICoreWebView2Environment5), QUIVO_INTERFACE(ICoreWebView2Environment6),
        QUIVO_INTERFACE(ICoreWebView2Environment7), QUIVO_INTERFACE(ICoreWebView2Environment8),
        QUIVO_INTERFACE(ICoreWebView2Environment9), QUIVO_INTERFACE(ICoreWebView2Environment10)};
}

HRESULT FakeEnvironment::create_controller(
    const char* method, HWND parent,
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    if (handler == nullptr) {
        return E_POINTER;
    }
    if (!IsWindow(parent)) {
        return E_INVALIDARG;
    }
    auto failure = Runtime::get().failure(
        std::string("ICoreWebView2Environment") +
        (std::string(method).ends_with("WithOptions") ? "10." : ".") + method + ":completion");
    Runtime::get().post(
        [self = Ref<FakeEnvironment>::share(this), parent, failure,
         handler = Ref<ICoreWebView2CreateCoreWebView2ControllerCompletedHandler>::share(handler)] {
            if (failure) {
                handler->Invoke(*failure, nullptr);
                return;
            }
            if (!IsWindow(parent)) {
                handler->Invoke(E_ABORT, nullptr);  // the parent went away meanwhile
                return;
            }
            Ref<FakeController> controller(new FakeController(
                self.get(), parent, self->user_data_folder_ + L"\\EBWebView\\Default"));
            if (!controller->view_window()) {
                handler->Invoke(HRESULT_FROM_WIN32(GetLastError()), nullptr);
                return;
            }
            Runtime::get().log("event controller-created");
            handler->Invoke(S_OK, controller.get());
        });
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeEnvironment::CreateCoreWebView2Controller(
    HWND parentWindow, ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    QUIVO_RECORD(ICoreWebView2Environment, CreateCoreWebView2Controller, parentWindow, handler);
    return create_controller("CreateCoreWebView2Controller", parentWindow, handler);
}

HRESULT STDMETHODCALLTYPE FakeEnvironment::CreateWebResourceResponse(
    IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
    ICoreWebView2WebResourceResponse** response) {
    QUIVO_RECORD(ICoreWebView2Environment, CreateWebResourceResponse, content, statusCode,
                 reasonPhrase, headers, response);
    return Ref(new FakeResponse(content, statusCode, reasonPhrase, headers)).give(response);
}

HRESULT STDMETHODCALLTYPE FakeEnvironment::get_BrowserVersionString(LPWSTR* versionInfo) {
    QUIVO_RECORD(ICoreWebView2Environment, get_BrowserVersionString);
    return give_string(behaviour_->browser_version(), versionInfo);
}

HRESULT STDMETHODCALLTYPE FakeEnvironment::add_BrowserProcessExited(
    ICoreWebView2BrowserProcessExitedEventHandler* handler, EventRegistrationToken* token) {
    QUIVO_RECORD(ICoreWebView2Environment5, add_BrowserProcessExited, handler);
    return browser_exited_handlers_.add(handler, token);
}

HRESULT STDMETHODCALLTYPE
FakeEnvironment::remove_BrowserProcessExited(EventRegistrationToken token) {
    QUIVO_RECORD(ICoreWebView2Environment5, remove_BrowserProcessExited, token);
    if (!browser_exited_handlers_.remove(token)) {
        Runtime::get().log("event unknown-token BrowserProcessExited");
    }
    return S_OK;
}

void FakeEnvironment::browser_exited() {
    // Like the real runtime: the profile folder stays taken for a while after the browser was
    // reported gone, and creating an environment on it fails until BrowserProcessExited says
    // it is free.
    auto& runtime = Runtime::get();
    runtime.held_folders.insert(user_data_folder_);
    runtime.post_later(kFolderReleaseDelayMs, [self = Ref<FakeEnvironment>::share(this)] {
        Runtime::get().held_folders.erase(self->user_data_folder_);
        Runtime::get().log("event browser-process-exited");
        // The shell reads nothing of the event's arguments.
        self->browser_exited_handlers_.invoke(self.get(), nullptr);
    });
}

HRESULT STDMETHODCALLTYPE FakeEnvironment::get_UserDataFolder(LPWSTR* value) {
    QUIVO_RECORD(ICoreWebView2Environment7, get_UserDataFolder);
    return give_string(user_data_folder_, value);
}

HRESULT STDMETHODCALLTYPE
FakeEnvironment::CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** value) {
    QUIVO_RECORD(ICoreWebView2Environment10, CreateCoreWebView2ControllerOptions);
    return Ref(new FakeControllerOptions()).give(value);
}

HRESULT STDMETHODCALLTYPE FakeEnvironment::CreateCoreWebView2ControllerWithOptions(
    HWND ParentWindow, ICoreWebView2ControllerOptions* options,
    ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) {
    QUIVO_RECORD(ICoreWebView2Environment10, CreateCoreWebView2ControllerWithOptions, ParentWindow,
                 options, handler);
    if (options && dynamic_cast<FakeControllerOptions*>(options) == nullptr) {
        return E_INVALIDARG;  // options must come from CreateCoreWebView2ControllerOptions
    }
    return create_controller("CreateCoreWebView2ControllerWithOptions", ParentWindow, handler);
}

}  // namespace quivo::test_runtime
