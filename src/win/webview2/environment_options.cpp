#include "win/webview2/environment_options.h"

#include <cwchar>
#include <new>

namespace quivo::win {
namespace {

// The runtime frees what the getters return, so strings go out as CoTaskMem copies.
HRESULT give_string(const std::optional<std::wstring>& text, LPWSTR* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    // An option without a value is a success with a null string, which the reader can tell apart
    // from an empty one.
    if (!text) {
        return S_OK;
    }
    // The extra element is for the terminator: "abc" needs (3 + 1) * 2 = 8 bytes.
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text->size() + 1) * sizeof(wchar_t)));
    if (copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::wmemcpy(copy, text->c_str(), text->size() + 1);
    *value = copy;
    return S_OK;
}

// Null clears the option, and any other text, even an empty one, is stored as a value. The new
// string is built before the assignment, so when memory runs out the earlier value stays.
HRESULT take_string(LPCWSTR value, std::optional<std::wstring>& text) {
    // A C++ exception must not leave a COM method, so it ends here as an HRESULT.
    try {
        text = value ? std::optional<std::wstring>(value) : std::nullopt;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Getter body for the options held as plain values (BOOL and the enums): the caller receives a
// copy and has nothing to free.
template <class T>
HRESULT give(const T& stored, T* value) {
    if (value == nullptr) {
        return E_POINTER;
    }
    *value = stored;
    return S_OK;
}

}  // namespace

EnvironmentOptions::EnvironmentOptions() = default;
// Private in the class, so outside code can neither delete the object nor put it on the stack; its
// life is governed by its references.
EnvironmentOptions::~EnvironmentOptions() = default;

Microsoft::WRL::ComPtr<EnvironmentOptions> EnvironmentOptions::create() {
    return make_com<EnvironmentOptions>();
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_AdditionalBrowserArguments(LPWSTR* value) {
    return give_string(additional_browser_arguments_, value);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_AdditionalBrowserArguments(LPCWSTR value) {
    return take_string(value, additional_browser_arguments_);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_Language(LPWSTR* value) {
    return give_string(language_, value);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_Language(LPCWSTR value) {
    return take_string(value, language_);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_TargetCompatibleBrowserVersion(LPWSTR* value) {
    return give_string(target_compatible_browser_version_, value);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_TargetCompatibleBrowserVersion(LPCWSTR value) {
    return take_string(value, target_compatible_browser_version_);
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* allow) {
    return give(allow_single_sign_on_, allow);
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL allow) {
    // The value is kept as given, here and in the other BOOL setters: a caller that puts 5 gets 5
    // back, so readers should test for nonzero, not for TRUE.
    allow_single_sign_on_ = allow;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_ExclusiveUserDataFolderAccess(BOOL* value) {
    return give(exclusive_user_data_folder_access_, value);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_ExclusiveUserDataFolderAccess(BOOL value) {
    exclusive_user_data_folder_access_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_IsCustomCrashReportingEnabled(BOOL* value) {
    return give(custom_crash_reporting_, value);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_IsCustomCrashReportingEnabled(BOOL value) {
    custom_crash_reporting_ = value;
    return S_OK;
}

// The runtime frees the array with CoTaskMemFree and releases each registration.
HRESULT STDMETHODCALLTYPE EnvironmentOptions::GetCustomSchemeRegistrations(
    UINT32* count, ICoreWebView2CustomSchemeRegistration*** schemeRegistrations) {
    if (count == nullptr || schemeRegistrations == nullptr) {
        return E_POINTER;
    }
    *count = 0;
    *schemeRegistrations = nullptr;
    // No schemes is a success with count 0 and a null array, so nothing is allocated that the
    // caller would have to free.
    if (custom_schemes_.empty()) {
        return S_OK;
    }
    auto** array = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        CoTaskMemAlloc(custom_schemes_.size() * sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (array == nullptr) {
        return E_OUTOFMEMORY;
    }
    for (std::size_t i = 0; i < custom_schemes_.size(); ++i) {
        array[i] = custom_schemes_[i].Get();
        // This reference belongs to the caller. Without it, the caller's Release would use up the
        // one held by custom_schemes_ and leave a dangling pointer there.
        array[i]->AddRef();
    }
    *count = static_cast<UINT32>(custom_schemes_.size());
    *schemeRegistrations = array;
    return S_OK;
}

// Replaces the whole list; a count of 0 empties it, and the array pointer may then be null.
HRESULT STDMETHODCALLTYPE EnvironmentOptions::SetCustomSchemeRegistrations(
    UINT32 count, ICoreWebView2CustomSchemeRegistration** schemeRegistrations) {
    if (count != 0 && schemeRegistrations == nullptr) {
        return E_INVALIDARG;
    }
    try {
        // The new list is built aside and swapped in only when complete. With three entries of
        // which the second is null, the call returns E_INVALIDARG, the reference taken on the
        // first is released with this vector, and the previous list stays in force.
        std::vector<Microsoft::WRL::ComPtr<ICoreWebView2CustomSchemeRegistration>> schemes;
        for (UINT32 i = 0; i < count; ++i) {
            if (schemeRegistrations[i] == nullptr) {
                return E_INVALIDARG;
            }
            // The ComPtr takes its own reference, so the caller keeps the array and its
            // references.
            schemes.emplace_back(schemeRegistrations[i]);
        }
        custom_schemes_ = std::move(schemes);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_EnableTrackingPrevention(BOOL* value) {
    return give(tracking_prevention_, value);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_EnableTrackingPrevention(BOOL value) {
    tracking_prevention_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::get_AreBrowserExtensionsEnabled(BOOL* value) {
    return give(browser_extensions_, value);
}
HRESULT STDMETHODCALLTYPE EnvironmentOptions::put_AreBrowserExtensionsEnabled(BOOL value) {
    browser_extensions_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::get_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND* value) {
    return give(channel_search_kind_, value);
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::put_ChannelSearchKind(COREWEBVIEW2_CHANNEL_SEARCH_KIND value) {
    channel_search_kind_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::get_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS* value) {
    return give(release_channels_, value);
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::put_ReleaseChannels(COREWEBVIEW2_RELEASE_CHANNELS value) {
    // The channels are flags that may be combined; the mask is stored unchecked, and so are the
    // other enum options.
    release_channels_ = value;
    return S_OK;
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::get_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE* value) {
    return give(scroll_bar_style_, value);
}
HRESULT STDMETHODCALLTYPE
EnvironmentOptions::put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE value) {
    scroll_bar_style_ = value;
    return S_OK;
}

Result<Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions>> make_environment_options(
    const EnvironmentOptionValues& values) {
    Microsoft::WRL::ComPtr<EnvironmentOptions> options = EnvironmentOptions::create();
    if (!options) {
        return hresult_error(E_OUTOFMEMORY);
    }
    HRESULT set = options->put_AdditionalBrowserArguments(values.browser_arguments.c_str());
    if (SUCCEEDED(set)) {
        set = options->put_Language(values.language ? values.language->c_str() : nullptr);
    }
    if (SUCCEEDED(set)) {
        set = options->put_TargetCompatibleBrowserVersion(kTargetRuntimeVersion);
    }
    if (SUCCEEDED(set)) {
        set = options->put_ScrollBarStyle(values.scroll_bar_style);
    }
    if (SUCCEEDED(set)) {
        set = options->put_AreBrowserExtensionsEnabled(values.browser_extensions ? TRUE : FALSE);
    }
    QUIVO_TRY(check_hresult(set));
    return Microsoft::WRL::ComPtr<ICoreWebView2EnvironmentOptions>(options);
}

}  // namespace quivo::win
