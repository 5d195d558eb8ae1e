// Keys pressed in the page, which the runtime offers the host before the page gets them: the
// controller's accelerator-key event, played by the script line
//   accelerator-key <virtual key, decimal or 0x..> [ctrl] [alt] [altgr] [shift] [repeat]
// sent to the view's window as a keystroke, and logged as "answer accelerator-key vk=N
// handled=N"; a key not handled is logged "event key [ctrl+][alt+]N scan=S" (the page types it),
// and Alt+F4 or Alt+Space not handled "event system-key-kept vk=N".
#pragma once

#include <string>

#include "test_runtime.h"

namespace quivo::test_runtime {

class FakeAcceleratorKeyArgs final : public ComObject<ICoreWebView2AcceleratorKeyPressedEventArgs> {
  public:
    FakeAcceleratorKeyArgs(COREWEBVIEW2_KEY_EVENT_KIND kind, UINT key, INT lparam)
        : kind_(kind), key_(key), lparam_(lparam) {}
    HRESULT STDMETHODCALLTYPE get_KeyEventKind(COREWEBVIEW2_KEY_EVENT_KIND* kind) override;
    HRESULT STDMETHODCALLTYPE get_VirtualKey(UINT* key) override;
    HRESULT STDMETHODCALLTYPE get_KeyEventLParam(INT* lparam) override;
    HRESULT STDMETHODCALLTYPE
    get_PhysicalKeyStatus(COREWEBVIEW2_PHYSICAL_KEY_STATUS* status) override;
    HRESULT STDMETHODCALLTYPE get_Handled(BOOL* handled) override;
    HRESULT STDMETHODCALLTYPE put_Handled(BOOL handled) override;

    BOOL handled() const { return handled_; }

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2AcceleratorKeyPressedEventArgs)};
    }

  private:
    COREWEBVIEW2_KEY_EVENT_KIND kind_;
    UINT key_;
    INT lparam_;
    BOOL handled_ = FALSE;
};

// Plays an accelerator-key line (its words after the first) on the most recent controller.
void play_accelerator_key(const std::string& words);

}  // namespace quivo::test_runtime
