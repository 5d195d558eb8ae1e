// The stand-in runtime's environment: controllers, responses, the browser's version.
#pragma once

#include "fake_controller.h"

namespace quivo::test_runtime {

// How long the runtime keeps a profile folder after its browser exited.
inline constexpr UINT kFolderReleaseDelayMs = 400;

class FakeEnvironment final : public ComObject<ICoreWebView2Environment10> {
  public:
    FakeEnvironment(std::wstring user_data_folder, std::shared_ptr<EnvironmentBehaviour> behaviour)
        : user_data_folder_(std::move(user_data_folder)), behaviour_(std::move(behaviour)) {}
    EnvironmentBehaviour& behaviour() const { return *behaviour_; }
    // The browser process exited: once the runtime has let go of the profile folder, later, it
    // raises BrowserProcessExited.
    void browser_exited();

    // ICoreWebView2Environment
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2Controller(
        HWND parentWindow,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    HRESULT STDMETHODCALLTYPE CreateWebResourceResponse(
        IStream* content, int statusCode, LPCWSTR reasonPhrase, LPCWSTR headers,
        ICoreWebView2WebResourceResponse** response) override;
    HRESULT STDMETHODCALLTYPE get_BrowserVersionString(LPWSTR* versionInfo) override;
    QUIVO_NOT_USED(ICoreWebView2Environment, add_NewBrowserVersionAvailable,
                   (ICoreWebView2NewBrowserVersionAvailableEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Environment, remove_NewBrowserVersionAvailable,
                   (EventRegistrationToken))
    // ICoreWebView2Environment2 to ICoreWebView2Environment9: members the shell does not use.
    QUIVO_NOT_USED(ICoreWebView2Environment2, CreateWebResourceRequest, ())
    QUIVO_NOT_USED(ICoreWebView2Environment3, reserved_slot_9, ())
    QUIVO_NOT_USED(ICoreWebView2Environment3, reserved_slot_10, ())
    QUIVO_NOT_USED(ICoreWebView2Environment4, reserved_slot_11, ())
    // ICoreWebView2Environment5
    HRESULT STDMETHODCALLTYPE
    add_BrowserProcessExited(ICoreWebView2BrowserProcessExitedEventHandler* handler,
                             EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_BrowserProcessExited(EventRegistrationToken token) override;
    QUIVO_NOT_USED(ICoreWebView2Environment6, reserved_slot_14, ())
    HRESULT STDMETHODCALLTYPE get_UserDataFolder(LPWSTR* value) override;
    QUIVO_NOT_USED(ICoreWebView2Environment8, reserved_slot_16, ())
    QUIVO_NOT_USED(ICoreWebView2Environment8, reserved_slot_17, ())
    QUIVO_NOT_USED(ICoreWebView2Environment8, reserved_slot_18, ())
    QUIVO_NOT_USED(ICoreWebView2Environment9, reserved_slot_19, ())
    // ICoreWebView2Environment10
    HRESULT STDMETHODCALLTYPE
    CreateCoreWebView2ControllerOptions(ICoreWebView2ControllerOptions** value) override;
    HRESULT STDMETHODCALLTYPE CreateCoreWebView2ControllerWithOptions(
        HWND ParentWindow, ICoreWebView2ControllerOptions* options,
        ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler) override;
    QUIVO_NOT_USED(ICoreWebView2Environment10, CreateCoreWebView2CompositionControllerWithOptions,
                   (HWND, ICoreWebView2ControllerOptions*,
                    ICoreWebView2CreateCoreWebView2CompositionControllerCompletedHandler*))

  protected:
    std::vector<InterfaceEntry> interfaces() const override;

  private:
    HRESULT create_controller(const char* method, HWND parent,
                              ICoreWebView2CreateCoreWebView2ControllerCompletedHandler* handler);
    std::wstring user_data_folder_;
    std::shared_ptr<EnvironmentBehaviour> behaviour_;
    HandlerList<ICoreWebView2BrowserProcessExitedEventHandler> browser_exited_handlers_;
};

}  // namespace quivo::test_runtime
