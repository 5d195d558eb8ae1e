/*
 * Asks a host's options object for the WebView2 option interfaces one after another, up to
 * ICoreWebView2EnvironmentOptions8, and logs the answers. log_options drives it: query_options
 * fetches an interface or logs it as missing, and the text and number lambdas call a getter and
 * turn its result into a log line. The browser arguments and the language are also copied into the
 * returned struct; the other values end in the log.
 */
#include "environment_options.h"

#include <wrl/client.h>

namespace quivo::test_runtime {

namespace {

// The host's options, as the runtime reads them: every value is logged, strings are freed with
// CoTaskMemFree as the runtime does.
template <class Options>
Microsoft::WRL::ComPtr<Options> query_options(IUnknown* options, const char* name) {
    Microsoft::WRL::ComPtr<Options> queried;
    // On failure the empty pointer is returned, so the caller's if skips that interface's getters
    // and the log holds one missing line in their place. The options must not be null here;
    // log_options returns earlier in that case.
    if (FAILED(options->QueryInterface(IID_PPV_ARGS(&queried)))) {
        Runtime::get().log(std::string("option ") + name + " missing");
    }
    return queried;
}

}  // namespace

EnvironmentOptions log_options(IUnknown* options) {
    EnvironmentOptions read;
    auto& runtime = Runtime::get();
    if (options == nullptr) {
        runtime.log("option none");
        return read;
    }
    // Needed just to ask DidAlloc below where a string came from; if CoGetMalloc fails, the
    // pointer stays null and that check is skipped.
    Microsoft::WRL::ComPtr<IMalloc> task_memory;
    CoGetMalloc(1, &task_memory);
    auto text = [&](const char* name, auto& object, auto getter, std::wstring* kept = nullptr) {
        LPWSTR value = nullptr;
        HRESULT result = (object.Get()->*getter)(&value);
        // The copy is made before the string is freed below; a failed or null answer leaves the
        // field empty.
        if (kept != nullptr && SUCCEEDED(result) && value != nullptr) {
            *kept = value;
        }
        std::string line = std::string("option ") + name + " " + log_value(value);
        // DidAlloc can also answer -1 for unknown, so just a plain 0 marks the string. A failed
        // getter is marked as failed and not checked further.
        if (FAILED(result)) {
            line += " failed";
        } else if (value && task_memory && task_memory->DidAlloc(value) == 0) {
            line += " not-task-memory";
        }
        runtime.log(line);
        CoTaskMemFree(value);
    };
    // The initial argument sets the variable's type, which has to match the getter's pointer, and
    // the zero that is logged if a getter fails without writing.
    auto number = [&](const char* name, auto& object, auto getter, auto initial) {
        auto value = initial;
        HRESULT result = (object.Get()->*getter)(&value);
        runtime.log(std::string("option ") + name + " " + log_value(value) +
                    (FAILED(result) ? " failed" : ""));
    };
    using O1 = ICoreWebView2EnvironmentOptions;
    if (auto o = query_options<O1>(options, "ICoreWebView2EnvironmentOptions")) {
        text("AdditionalBrowserArguments", o, &O1::get_AdditionalBrowserArguments, &read.arguments);
        text("Language", o, &O1::get_Language, &read.language);
        text("TargetCompatibleBrowserVersion", o, &O1::get_TargetCompatibleBrowserVersion);
        number("AllowSingleSignOnUsingOSPrimaryAccount", o,
               &O1::get_AllowSingleSignOnUsingOSPrimaryAccount, BOOL{});
    }
    using O2 = ICoreWebView2EnvironmentOptions2;
    if (auto o = query_options<O2>(options, "ICoreWebView2EnvironmentOptions2")) {
        number("ExclusiveUserDataFolderAccess", o, &O2::get_ExclusiveUserDataFolderAccess, BOOL{});
    }
    using O3 = ICoreWebView2EnvironmentOptions3;
    if (auto o = query_options<O3>(options, "ICoreWebView2EnvironmentOptions3")) {
        number("IsCustomCrashReportingEnabled", o, &O3::get_IsCustomCrashReportingEnabled, BOOL{});
    }
    using O4 = ICoreWebView2EnvironmentOptions4;
    if (auto o = query_options<O4>(options, "ICoreWebView2EnvironmentOptions4")) {
        // Both start empty, so a call that fails without writing logs a count of 0 and skips the
        // loop.
        UINT32 count = 0;
        ICoreWebView2CustomSchemeRegistration** schemes = nullptr;
        HRESULT result = o->GetCustomSchemeRegistrations(&count, &schemes);
        runtime.log("option CustomSchemeRegistrations " + std::to_string(count) +
                    (FAILED(result) ? " failed" : ""));
        for (UINT32 i = 0; schemes && i < count; ++i) {
            if (schemes[i]) {
                schemes[i]->Release();  // handed over with a reference each
            }
        }
        // The array is a block of its own, freed last because the loop still reads the pointers in
        // it.
        CoTaskMemFree(schemes);
    }
    using O5 = ICoreWebView2EnvironmentOptions5;
    if (auto o = query_options<O5>(options, "ICoreWebView2EnvironmentOptions5")) {
        number("EnableTrackingPrevention", o, &O5::get_EnableTrackingPrevention, BOOL{});
    }
    using O6 = ICoreWebView2EnvironmentOptions6;
    if (auto o = query_options<O6>(options, "ICoreWebView2EnvironmentOptions6")) {
        number("AreBrowserExtensionsEnabled", o, &O6::get_AreBrowserExtensionsEnabled, BOOL{});
    }
    using O7 = ICoreWebView2EnvironmentOptions7;
    if (auto o = query_options<O7>(options, "ICoreWebView2EnvironmentOptions7")) {
        number("ChannelSearchKind", o, &O7::get_ChannelSearchKind,
               COREWEBVIEW2_CHANNEL_SEARCH_KIND{});
        number("ReleaseChannels", o, &O7::get_ReleaseChannels, COREWEBVIEW2_RELEASE_CHANNELS{});
    }
    using O8 = ICoreWebView2EnvironmentOptions8;
    if (auto o = query_options<O8>(options, "ICoreWebView2EnvironmentOptions8")) {
        number("ScrollBarStyle", o, &O8::get_ScrollBarStyle, COREWEBVIEW2_SCROLLBAR_STYLE{});
    }
    return read;
}

}  // namespace quivo::test_runtime
