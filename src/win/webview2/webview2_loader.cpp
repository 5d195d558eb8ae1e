#include "win/webview2/webview2_loader.h"

#include <wrl/client.h>

#include <cwchar>
#include <new>
#include <variant>

#include "core/runtime/kept_discovery.h"
#include "win/base/executable_folder.h"
#include "win/com/offered_interface.h"
#include "win/webview2/runtime_system_views.h"

namespace quivo::win {
namespace {

// A failed search without a case of its own falls through to ERROR_FILE_NOT_FOUND, the code
// callers test for a missing runtime.
HRESULT failure_code(DiscoveryFailure failure) {
    switch (failure) {
        case DiscoveryFailure::browser_folder_not_supported:
            return HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED);
        case DiscoveryFailure::runtime_not_found:
            break;
    }
    return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
}

// The runtime the last call found, for the next call from any thread: the start-up probe's is
// taken again by the environment's creation. State of the process, as the loader's C functions
// have nowhere else to keep it.
constinit KeptDiscovery kept_discovery;
constinit SRWLOCK kept_discovery_lock = SRWLOCK_INIT;

// Held for one discovery; released also when it runs out of memory.
class HeldDiscoveryLock {
  public:
    HeldDiscoveryLock() { AcquireSRWLockExclusive(&kept_discovery_lock); }
    ~HeldDiscoveryLock() { ReleaseSRWLockExclusive(&kept_discovery_lock); }
    HeldDiscoveryLock(const HeldDiscoveryLock&) = delete;
    HeldDiscoveryLock& operator=(const HeldDiscoveryLock&) = delete;
};

RuntimeDiscovery discover(PCWSTR browser_folder, PCWSTR user_data_folder,
                          ICoreWebView2EnvironmentOptions* options) {
    RuntimeRequest request;
    request.browser_executable_folder = browser_folder ? browser_folder : L"";
    request.user_data_folder = user_data_folder ? user_data_folder : L"";
    // Left empty when the system cannot tell, as discovery expects.
    if (auto program = executable_path()) {
        request.executable_path = std::move(program).value();
    }
    if (const auto channel_options = offered<ICoreWebView2EnvironmentOptions7>(options)) {
        COREWEBVIEW2_RELEASE_CHANNELS channels{};
        if (SUCCEEDED(channel_options->get_ReleaseChannels(&channels))) {
            request.release_channels = ReleaseChannels{static_cast<std::uint32_t>(channels)};
        }
        COREWEBVIEW2_CHANNEL_SEARCH_KIND kind{};
        if (SUCCEEDED(channel_options->get_ChannelSearchKind(&kind))) {
            request.channel_search_kind = kind == COREWEBVIEW2_CHANNEL_SEARCH_KIND_LEAST_STABLE
                                              ? ChannelSearchKind::least_stable
                                              : ChannelSearchKind::most_stable;
        }
    }
    const HeldDiscoveryLock held;
    return kept_discovery.discover(request, ProcessEnvironment(), SystemRegistry(), LocalFiles());
}

// COM rules for the caller: a single-threaded apartment on this thread.
HRESULT check_apartment() {
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    HRESULT result = CoGetApartmentType(&type, &qualifier);
    if (FAILED(result)) {
        return result;  // CO_E_NOTINITIALIZED when COM is not initialised on this thread
    }
    if (type == APTTYPE_STA || type == APTTYPE_MAINSTA) {
        return S_OK;
    }
    // An implicit apartment makes CoGetApartmentType succeed although this thread never
    // initialised COM. Without this test the caller would be told that it is in the wrong
    // apartment instead.
    if (type == APTTYPE_MTA && qualifier == APTTYPEQUALIFIER_IMPLICIT_MTA) {
        return CO_E_NOTINITIALIZED;  // this thread never joined an apartment itself
    }
    return RPC_E_CHANGED_MODE;
}

HRESULT create_environment(PCWSTR browser_folder, PCWSTR user_data_folder,
                           ICoreWebView2EnvironmentOptions* options,
                           ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // The argument and thread checks come first, so a rejected call neither searches for a runtime
    // nor loads a library.
    if (handler == nullptr) {
        return E_POINTER;
    }
    if (HRESULT apartment = check_apartment(); FAILED(apartment)) {
        return apartment;
    }
    auto found = discover(browser_folder, user_data_folder, options);
    if (auto* failure = std::get_if<DiscoveryFailure>(&found)) {
        return failure_code(*failure);
    }
    // This refers into found, and data_folder below points into it in turn, so found has to
    // outlive the call to the entry point. The altered search path makes Windows look for the
    // library's own dependencies in its folder instead of the program's.
    const auto& runtime = std::get<FoundRuntime>(found);
    // The module is never unloaded: the environment and every object made from it live in it.
    HMODULE client =
        LoadLibraryExW(runtime.client_library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (client == nullptr) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    // The step through a plain function pointer type avoids the compiler's warning about casting
    // FARPROC to a different signature.
    auto entry = reinterpret_cast<CreateRuntimeEnvironment>(
        reinterpret_cast<void (*)()>(GetProcAddress(client, kRuntimeEntryPoint)));
    if (entry == nullptr) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    const wchar_t* data_folder =
        runtime.user_data_folder.empty() ? nullptr : runtime.user_data_folder.c_str();
    // The kind crosses as a plain number, so the enumerators' values are part of the contract with
    // the client library.
    return entry(TRUE, static_cast<int>(runtime.kind), data_folder, options, handler);
}

// The output is cleared before the search, so every failure past the pointer check leaves null and
// nothing for the caller to free.
HRESULT available_version(PCWSTR browser_folder, LPWSTR* version_info) {
    if (version_info == nullptr) {
        return E_POINTER;
    }
    *version_info = nullptr;
    // With no options to read, this search uses the request's default channels and search kind.
    auto found = discover(browser_folder, nullptr, nullptr);
    if (auto* failure = std::get_if<DiscoveryFailure>(&found)) {
        return failure_code(*failure);
    }
    std::wstring text = std::get<FoundRuntime>(found).version_text();
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    *version_info = copy;
    return S_OK;
}

}  // namespace
}  // namespace quivo::win

// No exception may leave these functions: the callers are C and COM code.
extern "C" HRESULT STDAPICALLTYPE
GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserExecutableFolder, LPWSTR* versionInfo) {
    try {
        return quivo::win::available_version(browserExecutableFolder, versionInfo);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

extern "C" HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
    ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler) {
    try {
        return quivo::win::create_environment(browserExecutableFolder, userDataFolder,
                                              environmentOptions, environmentCreatedHandler);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}
