// Our runtime loader: the two loader functions the shell calls, with the runtime's documented
// contracts. The runtime is found as core/runtime_discovery.h describes and created through the
// entry point of its client library.
#pragma once

#include "win/webview2/webview2_interfaces.h"

extern "C" {

// The version of the runtime that CreateCoreWebView2EnvironmentWithOptions would use, with a
// channel name appended for a browser channel ("144.0.1.0 beta"). The caller frees
// *versionInfo with CoTaskMemFree. HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when there is none.
HRESULT STDAPICALLTYPE GetAvailableCoreWebView2BrowserVersionString(PCWSTR browserExecutableFolder,
                                                                    LPWSTR* versionInfo);

// Starts creating an environment; the result arrives through environmentCreatedHandler from
// the calling thread's message loop. The calling thread must be a single-threaded apartment.
// browserExecutableFolder and userDataFolder may be null; environmentOptions may be null.
HRESULT STDAPICALLTYPE CreateCoreWebView2EnvironmentWithOptions(
    PCWSTR browserExecutableFolder, PCWSTR userDataFolder,
    ICoreWebView2EnvironmentOptions* environmentOptions,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* environmentCreatedHandler);
}

namespace quivo::win {

// The entry point that a runtime's client library exports.
using CreateRuntimeEnvironment = HRESULT(STDMETHODCALLTYPE*)(
    BOOL check_running_instance, int runtime_kind, PCWSTR user_data_folder,
    IUnknown* environment_options,
    ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler);
inline constexpr char kRuntimeEntryPoint[] = "CreateWebViewEnvironmentWithOptionsInternal";

}  // namespace quivo::win
