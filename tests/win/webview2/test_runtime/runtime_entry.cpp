// The client library's entry point, shared by both runtimes: the environment's browser is started
// by the library's behaviour.
#include <shlobj.h>

#include <cstdio>
#include <memory>

#include "environment_options.h"
#include "fake_environment.h"

using namespace quivo::test_runtime;

// The client library's entry point, as the loader calls it.
extern "C" __declspec(dllexport) HRESULT STDMETHODCALLTYPE
    CreateWebViewEnvironmentWithOptionsInternal(
        BOOL check_running_instance, int runtime_kind, PCWSTR user_data_folder, IUnknown* options,
        ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler* handler) {
    // When the request arrived, on the performance counter every process of the machine shares:
    // a benchmark reads how long the host took to get here.
    LARGE_INTEGER requested{};
    QueryPerformanceCounter(&requested);
    auto& runtime = Runtime::get();
    runtime.start();
    HRESULT configured =
        record_call("entry", "CreateWebViewEnvironmentWithOptionsInternal", check_running_instance,
                    runtime_kind, user_data_folder, options, handler);
    runtime.log("event environment-requested counter=" + std::to_string(requested.QuadPart));
    if (FAILED(configured)) {
        return configured;
    }
    if (handler == nullptr) {
        return E_POINTER;
    }
    const EnvironmentOptions read = log_options(options);
    std::wstring folder = user_data_folder ? user_data_folder : L"";
    if (!folder.empty()) {
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);  // the runtime makes the folder
    }
    auto completion =
        Ref<ICoreWebView2CreateCoreWebView2EnvironmentCompletedHandler>::share(handler);
    // Like the real runtime: while the session ends, and while an exited browser still holds
    // the folder, the environment cannot be made.
    HRESULT refused = session_end_failure();
    if (SUCCEEDED(refused) && runtime.held_folders.count(folder) != 0) {
        refused = HRESULT_FROM_WIN32(ERROR_INVALID_STATE);
    }
    if (FAILED(refused)) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(refused));
        runtime.log(std::string("event environment-refused ") + code);
        runtime.post([completion, refused] { completion->Invoke(refused, nullptr); });
        return S_OK;
    }
    if (auto failure =
            runtime.failure("entry.CreateWebViewEnvironmentWithOptionsInternal:completion")) {
        runtime.post([completion, code = *failure] { completion->Invoke(code, nullptr); });
        return S_OK;
    }
    std::shared_ptr<EnvironmentBehaviour> behaviour = make_environment_behaviour();
    behaviour->start(folder, read.arguments, read.language,
                     [folder, completion, behaviour](HRESULT result) {
                         if (FAILED(result)) {
                             completion->Invoke(result, nullptr);
                             return;
                         }
                         Ref<FakeEnvironment> environment(new FakeEnvironment(folder, behaviour));
                         Runtime::get().log("event environment-created");
                         completion->Invoke(S_OK, environment.get());
                     });
    return S_OK;
}
