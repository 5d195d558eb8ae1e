// The environment options object the host hands to the runtime: it answers the runtime's
// queries for every options interface it may ask for (ICoreWebView2EnvironmentOptions to
// ICoreWebView2EnvironmentOptions8). Values not set keep the defaults the runtime documents.
#pragma once

#include <wrl/client.h>

#include <optional>
#include <string>
#include <vector>

#include "win/base/system_error.h"
#include "win/com/com_object.h"
#include "win/webview2/webview2_interfaces.h"

namespace quivo::win {

// The runtime version the shell is built against: older runtimes are refused by the runtime.
inline constexpr wchar_t kTargetRuntimeVersion[] = L"143.0.3650.58";

class EnvironmentOptions final
    : public ComObject<ICoreWebView2EnvironmentOptions, ICoreWebView2EnvironmentOptions2,
                       ICoreWebView2EnvironmentOptions3, ICoreWebView2EnvironmentOptions4,
                       ICoreWebView2EnvironmentOptions5, ICoreWebView2EnvironmentOptions6,
                       ICoreWebView2EnvironmentOptions7, ICoreWebView2EnvironmentOptions8> {
  public:
    // A new object with the documented defaults; null only when memory runs out.
    static Microsoft::WRL::ComPtr<EnvironmentOptions> create();

    EnvironmentOptions();

    // ICoreWebView2EnvironmentOptions
    HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR value) override;
    HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) override;
    HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) override;
    // ICoreWebView2EnvironmentOptions2
    HRESULT STDMETHODCALLTYPE get_ExclusiveUserDataFolderAccess(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_ExclusiveUserDataFolderAccess(BOOL value) override;
    // ICoreWebView2EnvironmentOptions3
    HRESULT STDMETHODCALLTYPE get_IsCustomCrashReportingEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_IsCustomCrashReportingEnabled(BOOL value) override;
    // ICoreWebView2EnvironmentOptions4
    HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
        UINT32* count, ICoreWebView2CustomSchemeRegistration*** schemeRegistrations) override;
    HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
        UINT32 count, ICoreWebView2CustomSchemeRegistration** schemeRegistrations) override;
    // ICoreWebView2EnvironmentOptions5
    HRESULT STDMETHODCALLTYPE get_EnableTrackingPrevention(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_EnableTrackingPrevention(BOOL value) override;
    // ICoreWebView2EnvironmentOptions6
    HRESULT STDMETHODCALLTYPE get_AreBrowserExtensionsEnabled(BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_AreBrowserExtensionsEnabled(BOOL value) override;
    // ICoreWebView2EnvironmentOptions7
    HRESULT STDMETHODCALLTYPE
    get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND* value) override;
    HRESULT STDMETHODCALLTYPE
    put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND value) override;
    HRESULT STDMETHODCALLTYPE get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS* value) override;
    HRESULT STDMETHODCALLTYPE put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS value) override;
    // ICoreWebView2EnvironmentOptions8
    HRESULT STDMETHODCALLTYPE get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE* value) override;
    HRESULT STDMETHODCALLTYPE put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE value) override;

  private:
    ~EnvironmentOptions() override;

    std::optional<std::wstring> additional_browser_arguments_;
    std::optional<std::wstring> language_;
    std::optional<std::wstring> target_compatible_browser_version_{kTargetRuntimeVersion};
    BOOL allow_single_sign_on_ = FALSE;
    BOOL exclusive_user_data_folder_access_ = FALSE;
    BOOL custom_crash_reporting_ = FALSE;
    std::vector<Microsoft::WRL::ComPtr<ICoreWebView2CustomSchemeRegistration>> custom_schemes_;
    BOOL tracking_prevention_ = TRUE;
    BOOL browser_extensions_ = FALSE;
    COREWEBVIEW2_CHANNEL_SEARCH_KIND channel_search_kind_ =
        COREWEBVIEW2_CHANNEL_SEARCH_KIND_MOST_STABLE;
    COREWEBVIEW2_RELEASE_CHANNELS release_channels_ = static_cast<COREWEBVIEW2_RELEASE_CHANNELS>(
        COREWEBVIEW2_RELEASE_CHANNELS_STABLE | COREWEBVIEW2_RELEASE_CHANNELS_BETA |
        COREWEBVIEW2_RELEASE_CHANNELS_DEV | COREWEBVIEW2_RELEASE_CHANNELS_CANARY);
    COREWEBVIEW2_SCROLLBAR_STYLE scroll_bar_style_ = COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT;
};

// What the shell sets on the options it creates an environment with.
struct EnvironmentOptionValues {
    std::wstring browser_arguments;
    std::optional<std::wstring> language;  // none: the runtime's default
    COREWEBVIEW2_SCROLLBAR_STYLE scroll_bar_style = COREWEBVIEW2_SCROLLBAR_STYLE_DEFAULT;
    bool browser_extensions = false;
};

// Options with `values` and the target runtime version, seen through the interface the loader
// takes. (Callers outside this file see only that interface: the option object's own class
// stays in one translation unit, which the optimised link of quivo.exe needs.)
Result<Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions>> make_environment_options(
    const EnvironmentOptionValues& values);

}  // namespace quivo::win
