/*
 * Implements the profile getters and the background colour of the controller options. A null
 * output pointer is refused before anything is written through it.
 */
#include "fake_settings.h"

namespace quivo::test_runtime {

HRESULT STDMETHODCALLTYPE FakeProfile::get_ProfileName(LPWSTR* value) {
    QUIVO_RECORD(ICoreWebView2Profile, get_ProfileName);
    return give_string(std::wstring(L"Default"), value);
}

// Fixed, like the profile name: what a host stores in FakeControllerOptions does not reach this
// object.
HRESULT STDMETHODCALLTYPE FakeProfile::get_IsInPrivateModeEnabled(BOOL* value) {
    QUIVO_RECORD(ICoreWebView2Profile, get_IsInPrivateModeEnabled);
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = FALSE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE FakeProfile::get_ProfilePath(LPWSTR* value) {
    QUIVO_RECORD(ICoreWebView2Profile, get_ProfilePath);
    return give_string(path_, value);
}

HRESULT STDMETHODCALLTYPE
FakeControllerOptions::get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) {
    QUIVO_RECORD(ICoreWebView2ControllerOptions3, get_DefaultBackgroundColor);
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = background_;
    return S_OK;
}

// Only fully transparent or opaque colours are accepted.
HRESULT STDMETHODCALLTYPE
FakeControllerOptions::put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) {
    QUIVO_RECORD(ICoreWebView2ControllerOptions3, put_DefaultBackgroundColor, value);
    // Alpha 128, for example, is refused before the assignment, so the getter goes on returning
    // the previous colour.
    if (value.A != 0 && value.A != 255) {
        return E_INVALIDARG;
    }
    background_ = value;
    return S_OK;
}

}  // namespace quivo::test_runtime
