// The stand-in runtime's settings, profile and controller options.
#pragma once

#include <functional>

#include "test_runtime.h"

namespace quivo::test_runtime {

// Holds the settings a host can switch and tells one listener about changes. The listener gets no
// arguments, so it has to read back the properties it cares about.
class FakeSettings final : public ComObject<ICoreWebView2Settings9> {
  public:
    // The last argument is what a host reads before it has set anything. Of the BOOL settings,
    // only password autosave and non-client region support start as FALSE, so a test that expects
    // one of these to be on must set it.
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, IsScriptEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, IsWebMessageEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, AreDefaultScriptDialogsEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, IsStatusBarEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, AreDevToolsEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, AreDefaultContextMenusEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, AreHostObjectsAllowed, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, IsZoomControlEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings, IsBuiltInErrorPageEnabled, BOOL, TRUE)
    QUIVO_STRING_PROPERTY(ICoreWebView2Settings2, UserAgent)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings3, AreBrowserAcceleratorKeysEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings4, IsPasswordAutosaveEnabled, BOOL, FALSE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings4, IsGeneralAutofillEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings5, IsPinchZoomEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings6, IsSwipeNavigationEnabled, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings7, HiddenPdfToolbarItems,
                           COREWEBVIEW2_PDF_TOOLBAR_ITEMS, COREWEBVIEW2_PDF_TOOLBAR_ITEMS{})
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings8, IsReputationCheckingRequired, BOOL, TRUE)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Settings9, IsNonClientRegionSupportEnabled, BOOL, FALSE)

    // Told after every change the host makes.
    std::function<void()> on_change;

  private:
    // The hook for the watched properties, defined by each class that declares any. The name of
    // the property is ignored because one callback serves all of them.
    void property_changed(const char*) {
        // An empty std::function throws when called, and on_change stays empty until someone sets
        // it.
        if (on_change) {
            on_change();
        }
    }

  protected:
    // Supporting a further settings version takes three steps: a new base interface, its
    // properties, and an entry here, as the base alone does not announce the new IID.
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2Settings),  QUIVO_INTERFACE(ICoreWebView2Settings2),
                QUIVO_INTERFACE(ICoreWebView2Settings3), QUIVO_INTERFACE(ICoreWebView2Settings4),
                QUIVO_INTERFACE(ICoreWebView2Settings5), QUIVO_INTERFACE(ICoreWebView2Settings6),
                QUIVO_INTERFACE(ICoreWebView2Settings7), QUIVO_INTERFACE(ICoreWebView2Settings8),
                QUIVO_INTERFACE(ICoreWebView2Settings9)};
    }
};

// The profile's name and private mode are constants and its path is set once at construction; the
// download folder and colour scheme are the parts a host can change.
class FakeProfile final : public ComObject<ICoreWebView2Profile> {
  public:
    explicit FakeProfile(std::wstring path) : path_(std::move(path)) {}
    HRESULT STDMETHODCALLTYPE get_ProfileName(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE get_IsInPrivateModeEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE get_ProfilePath(LPWSTR* value) override;
    QUIVO_STRING_PROPERTY(ICoreWebView2Profile, DefaultDownloadFolderPath)
    QUIVO_WATCHED_PROPERTY(ICoreWebView2Profile, PreferredColorScheme,
                           COREWEBVIEW2_PREFERRED_COLOR_SCHEME,
                           COREWEBVIEW2_PREFERRED_COLOR_SCHEME_AUTO)
    // Told after the host sets the colour scheme.
    std::function<void(COREWEBVIEW2_PREFERRED_COLOR_SCHEME)> on_color_scheme;

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2Profile)};
    }

  private:
    // Reads the field instead of taking the value as an argument, so the new scheme must be stored
    // before this runs. PreferredColorScheme is the sole watched property here; with a second one,
    // the ignored name would have to be checked, or its changes would be reported as colour scheme
    // changes.
    void property_changed(const char*) {
        if (on_color_scheme) {
            on_color_scheme(PreferredColorScheme_);
        }
    }
    std::wstring path_;
};

// Options a host fills in before it creates a controller. They are plain storage except for the
// background colour, and nothing is notified when they change, so no property_changed hook is
// needed.
class FakeControllerOptions final : public ComObject<ICoreWebView2ControllerOptions4> {
  public:
    QUIVO_STRING_PROPERTY(ICoreWebView2ControllerOptions, ProfileName)
    QUIVO_PROPERTY(ICoreWebView2ControllerOptions, IsInPrivateModeEnabled, BOOL, FALSE)
    QUIVO_STRING_PROPERTY(ICoreWebView2ControllerOptions2, ScriptLocale)
    HRESULT STDMETHODCALLTYPE get_DefaultBackgroundColor(COREWEBVIEW2_COLOR* value) override;
    // Written by hand rather than with the property macro because it rejects some values.
    HRESULT STDMETHODCALLTYPE put_DefaultBackgroundColor(COREWEBVIEW2_COLOR value) override;
    QUIVO_PROPERTY(ICoreWebView2ControllerOptions4, AllowHostInputProcessing, BOOL, FALSE)

  protected:
    std::vector<InterfaceEntry> interfaces() const override {
        return {QUIVO_INTERFACE(ICoreWebView2ControllerOptions),
                QUIVO_INTERFACE(ICoreWebView2ControllerOptions2),
                QUIVO_INTERFACE(ICoreWebView2ControllerOptions3),
                QUIVO_INTERFACE(ICoreWebView2ControllerOptions4)};
    }

  private:
    // The order is alpha, red, green, blue: opaque white, which also satisfies the alpha rule of
    // the setter.
    COREWEBVIEW2_COLOR background_{255, 255, 255, 255};
};

}  // namespace quivo::test_runtime
