// The stand-in runtime's controller: the view's window, its bounds, focus and accelerator keys.
#pragma once

#include "fake_web_view.h"

namespace quivo::test_runtime {

class FakeController final : public ComObject<ICoreWebView2Controller4> {
  public:
    FakeController(FakeEnvironment* environment, HWND parent, std::wstring profile_path);
    ~FakeController() override;
    HWND view_window() const { return view_window_; }
    // The most recently created controller that still lives; accelerator keys go to it.
    inline static FakeController* latest = nullptr;
    // The controller whose view window `window` is, or null.
    static FakeController* of(HWND window);
    FakeWebView& web_view() const { return *web_view_.get(); }
    const RECT& bounds() const { return bounds_; }
    // Raises the accelerator-key event with `args`.
    void accelerator_key(ICoreWebView2AcceleratorKeyPressedEventArgs* args) {
        accelerator_handlers_.invoke(this, args);
    }

    QUIVO_WATCHED_PROPERTY(ICoreWebView2Controller, IsVisible, BOOL, TRUE)
    HRESULT STDMETHODCALLTYPE get_Bounds(RECT* bounds) override;
    HRESULT STDMETHODCALLTYPE put_Bounds(RECT bounds) override;
    QUIVO_PROPERTY(ICoreWebView2Controller, ZoomFactor, double, 1.0)
    QUIVO_NOT_USED(ICoreWebView2Controller, add_ZoomFactorChanged,
                   (ICoreWebView2ZoomFactorChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_ZoomFactorChanged, (EventRegistrationToken))
    HRESULT STDMETHODCALLTYPE SetBoundsAndZoomFactor(RECT bounds, double zoomFactor) override;
    HRESULT STDMETHODCALLTYPE MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON reason) override;
    QUIVO_NOT_USED(ICoreWebView2Controller, add_MoveFocusRequested,
                   (ICoreWebView2MoveFocusRequestedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_MoveFocusRequested, (EventRegistrationToken))
    QUIVO_NOT_USED(ICoreWebView2Controller, add_GotFocus,
                   (ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_GotFocus, (EventRegistrationToken))
    QUIVO_NOT_USED(ICoreWebView2Controller, add_LostFocus,
                   (ICoreWebView2FocusChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller, remove_LostFocus, (EventRegistrationToken))
    HRESULT STDMETHODCALLTYPE
    add_AcceleratorKeyPressed(ICoreWebView2AcceleratorKeyPressedEventHandler* eventHandler,
                              EventRegistrationToken* token) override;
    HRESULT STDMETHODCALLTYPE remove_AcceleratorKeyPressed(EventRegistrationToken token) override;
    HRESULT STDMETHODCALLTYPE get_ParentWindow(HWND* parentWindow) override;
    HRESULT STDMETHODCALLTYPE put_ParentWindow(HWND parentWindow) override;
    HRESULT STDMETHODCALLTYPE NotifyParentWindowPositionChanged() override;
    HRESULT STDMETHODCALLTYPE Close() override;
    HRESULT STDMETHODCALLTYPE get_CoreWebView2(ICoreWebView2** coreWebView2) override;
    // ICoreWebView2Controller2
    QUIVO_PROPERTY(ICoreWebView2Controller2, DefaultBackgroundColor, COREWEBVIEW2_COLOR,
                   (COREWEBVIEW2_COLOR{255, 255, 255, 255}))
    // ICoreWebView2Controller3
    QUIVO_PROPERTY(ICoreWebView2Controller3, RasterizationScale, double, 1.0)
    QUIVO_PROPERTY(ICoreWebView2Controller3, ShouldDetectMonitorScaleChanges, BOOL, TRUE)
    QUIVO_NOT_USED(ICoreWebView2Controller3, add_RasterizationScaleChanged,
                   (ICoreWebView2RasterizationScaleChangedEventHandler*, EventRegistrationToken*))
    QUIVO_NOT_USED(ICoreWebView2Controller3, remove_RasterizationScaleChanged,
                   (EventRegistrationToken))
    QUIVO_PROPERTY(ICoreWebView2Controller3, BoundsMode, COREWEBVIEW2_BOUNDS_MODE,
                   COREWEBVIEW2_BOUNDS_MODE_USE_RAW_PIXELS)
    // ICoreWebView2Controller4
    QUIVO_PROPERTY(ICoreWebView2Controller4, AllowExternalDrop, BOOL, TRUE)

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2Controller), QUIVO_INTERFACE(ICoreWebView2Controller2),
                QUIVO_INTERFACE(ICoreWebView2Controller3),
                QUIVO_INTERFACE(ICoreWebView2Controller4)};
    }

  private:
    void property_changed(const char* name);
    HWND parent_;
    HWND view_window_ = nullptr;
    RECT bounds_{};
    Ref<FakeWebView> web_view_;
    bool closed_ = false;
    HandlerList<ICoreWebView2AcceleratorKeyPressedEventHandler> accelerator_handlers_;
};

}  // namespace quivo::test_runtime
