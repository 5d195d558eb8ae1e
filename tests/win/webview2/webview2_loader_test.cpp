// The loader against the stand-in runtime, in the shared prefix: runtimes are reached through
// WEBVIEW2_BROWSER_EXECUTABLE_FOLDER and the caller's folder only, never through the registry.
#include <gtest/gtest.h>

#include <thread>

#include "runtime_test_support.h"
#include "win/webview2/environment_options.h"
#include "win/webview2/webview2_loader.h"

namespace quivo::test {
namespace {

using Microsoft::WRL::ComPtr;

// Drives the loader's version query and environment creation against runtime folders laid out in a
// temporary directory, then tests the options object by itself. The fixture gives the test thread
// a single-threaded apartment and one laid-out runtime, and a case reaches it by naming its folder
// in an environment variable or as an argument. Creation answers twice, with a return value and
// later through a handler called from the message loop, and create_environment waits for both.
// Cases that check what the runtime was given point QUIVO_TEST_RUNTIME_LOG at a file first and
// read its lines after creation.
constexpr wchar_t kBrowserFolder[] = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
constexpr HRESULT kNotFound = HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);

// DidAlloc answers 1 for a block of the COM task allocator, 0 for a foreign one and -1 when it
// cannot tell. Just 1 is accepted, so an unsure answer fails the check.
bool is_task_memory(void* block) {
    ComPtr<IMalloc> task_memory;
    return SUCCEEDED(CoGetMalloc(1, &task_memory)) && task_memory->DidAlloc(block) == 1;
}

// The version stays nullopt when the call hands back a null pointer, which keeps "no string" apart
// from an empty string.
struct AvailableVersion {
    HRESULT result;
    std::optional<std::wstring> version;
};

AvailableVersion available_version(PCWSTR folder) {
    // Address 1 is a marker, not a string: a failing call that left it in place would send the
    // branch below into a bogus pointer instead of skipping it.
    LPWSTR text = reinterpret_cast<LPWSTR>(1);  // must be reset by the call
    HRESULT result = GetAvailableCoreWebView2BrowserVersionString(folder, &text);
    AvailableVersion found{result, std::nullopt};
    if (text) {
        EXPECT_TRUE(is_task_memory(text)) << "the caller frees it with CoTaskMemFree";
        // Copied before the block is freed, since the result outlives it.
        found.version = text;
        CoTaskMemFree(text);
    }
    return found;
}

class LoaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SUCCEEDED also lets S_FALSE through, COM's answer on a thread that is already
        // initialised; that success too needs its own CoUninitialize.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        runtime_folder_ = folder_.path() / L"runtime";
        lay_out_runtime(runtime_folder_);
        log_ = folder_.path() / L"runtime.log";
    }
    // Runs after the test body has returned, so the body's local ComPtrs have released their
    // objects while COM is still initialised.
    void TearDown() override { CoUninitialize(); }

    // Creates an environment through the stand-in runtime and waits for it.
    HRESULT create_environment(PCWSTR user_data_folder, ICoreWebView2EnvironmentOptions* options,
                               ComPtr<ICoreWebView2Environment>& environment, HRESULT& completion) {
        bool invoked = false;
        // The callback writes through references into this frame and the caller's variables, so it
        // has to run before this function returns; the pump below waits for it.
        auto handler =
            EnvironmentHandler::create([&](HRESULT code, ICoreWebView2Environment* created) {
                invoked = true;
                completion = code;
                // Assigning the raw pointer makes the ComPtr take its own reference, so the
                // environment stays alive after the callback. A null from a failed creation
                // empties it.
                environment = created;
                return S_OK;
            });
        HRESULT result = CreateCoreWebView2EnvironmentWithOptions(nullptr, user_data_folder,
                                                                  options, handler.Get());
        EXPECT_FALSE(invoked) << "completion comes later, from the message loop";
        // A refused start is returned at once without waiting, and completion then still holds
        // whatever the caller put there.
        if (SUCCEEDED(result)) {
            EXPECT_TRUE(pump_until([&] { return invoked; }));
        }
        return result;
    }

    TemporaryFolder folder_;
    std::filesystem::path runtime_folder_;
    std::filesystem::path log_;
    // A value inherited from the shell that started the tests could otherwise turn on logging or
    // inject failures; cases that want either set their own on top.
    ScopedVariable no_log_{L"QUIVO_TEST_RUNTIME_LOG", std::nullopt};
    ScopedVariable no_failures_{L"QUIVO_TEST_RUNTIME_FAIL", std::nullopt};
};

TEST_F(LoaderTest, FixedFolderIsFoundThroughTheVariableOrTheArgument) {
    {
        ScopedVariable variable(kBrowserFolder, runtime_folder_.wstring());
        auto found = available_version(nullptr);
        EXPECT_EQ(found.result, S_OK);
        // An empty optional compares unequal to the literal, so a missing version fails here
        // without being dereferenced.
        EXPECT_EQ(found.version, L"143.0.3650.58");
    }
    // With the variable cleared, the folder argument is the one thing left that can lead to the
    // runtime.
    ScopedVariable variable(kBrowserFolder, std::nullopt);
    auto found = available_version(runtime_folder_.c_str());
    EXPECT_EQ(found.result, S_OK);
    EXPECT_EQ(found.version, L"143.0.3650.58");
}

TEST_F(LoaderTest, NothingFoundIsReportedAsFileNotFound) {
    ScopedVariable variable(kBrowserFolder, std::nullopt);
    auto found = available_version(nullptr);  // this prefix has no installed runtime
    EXPECT_EQ(found.result, kNotFound);
    // The same code spelled out as a number: error 2 in the Win32 facility gives 0x80070002. This
    // pins the value callers see independently of the macro.
    EXPECT_EQ(found.result, static_cast<HRESULT>(0x80070002));
    EXPECT_FALSE(found.version);

    auto empty = folder_.path() / L"empty";
    // The folder exists but holds no runtime, so the result comes from its contents and not from a
    // bad path.
    std::filesystem::create_directories(empty);
    EXPECT_EQ(available_version(empty.c_str()).result, kNotFound);

    auto browser = folder_.path() / L"Edge" / L"Application" / L"143.0.3650.58";
    // A complete runtime is laid out here, so the refusal can only come from where it lies, under
    // Edge\Application, and has a code different from "not found".
    lay_out_runtime(browser);
    EXPECT_EQ(available_version(browser.c_str()).result, HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));

    EXPECT_EQ(GetAvailableCoreWebView2BrowserVersionString(nullptr, nullptr), E_POINTER);

    // Creation must fail in the call itself, with the code the probe gives; create_environment
    // also checks that the handler was not invoked.
    ScopedVariable fixed(kBrowserFolder, empty.wstring());
    ComPtr<ICoreWebView2Environment> environment;
    HRESULT completion = S_OK;
    EXPECT_EQ(create_environment(nullptr, nullptr, environment, completion), kNotFound);
}

TEST_F(LoaderTest, CreationNeedsASingleThreadedApartment) {
    ScopedVariable variable(kBrowserFolder, runtime_folder_.wstring());
    auto handler =
        EnvironmentHandler::create([](HRESULT, ICoreWebView2Environment*) { return S_OK; });
    // An apartment belongs to a thread and the fixture has already fixed this one's, so each
    // variant runs on a new thread. nullopt leaves COM uninitialised there. Joining before the
    // return keeps the captured result valid while the thread writes it.
    auto create_on_thread = [&](std::optional<DWORD> apartment) {
        HRESULT result = S_OK;
        std::thread thread([&] {
            if (apartment) {
                CoInitializeEx(nullptr, *apartment);
            }
            result =
                CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler.Get());
            if (apartment) {
                CoUninitialize();
            }
        });
        thread.join();
        return result;
    };
    EXPECT_EQ(create_on_thread(std::nullopt), CO_E_NOTINITIALIZED);
    EXPECT_EQ(create_on_thread(COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    // Called on the fixture's own thread, where the apartment is right, so E_POINTER answers the
    // null handler alone.
    EXPECT_EQ(CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, nullptr),
              E_POINTER);
}

TEST_F(LoaderTest, EnvironmentIsCreatedThroughTheRuntimeWithOurOptionsQueried) {
    ScopedVariable variable(kBrowserFolder, runtime_folder_.wstring());
    ScopedVariable log(L"QUIVO_TEST_RUNTIME_LOG", log_.wstring());
    auto options = win::EnvironmentOptions::create();
    ASSERT_TRUE(options);
    ASSERT_EQ(options->put_AdditionalBrowserArguments(L"--disable-features=msWebOOUI"), S_OK);
    ASSERT_EQ(options->put_Language(L"ru-RU"), S_OK);
    // Only a path at this point: neither the profile folder nor its parent is created by the test,
    // which gives the directory check after creation its meaning.
    auto profile = folder_.path() / L"profile" / L"io.korvanex.quivo.desktop";

    ComPtr<ICoreWebView2Environment> environment;
    // Starts as a failure, so the S_OK expected below must have been written by the handler.
    HRESULT completion = E_FAIL;
    ASSERT_EQ(create_environment(profile.c_str(), options.Get(), environment, completion), S_OK);
    EXPECT_EQ(completion, S_OK);
    ASSERT_TRUE(environment);
    LPWSTR version = nullptr;
    ASSERT_EQ(environment->get_BrowserVersionString(&version), S_OK);
    EXPECT_STREQ(version, L"143.0.3650.58");
    CoTaskMemFree(version);
    EXPECT_TRUE(std::filesystem::is_directory(profile)) << "the runtime makes the profile folder";

    // In the logged call the last two fields tell whether a pointer was given: "object" for
    // options and handler here, while a creation without options logs null in the fourth place.
    auto lines = read_lines(log_);
    // Fixed-version runtime (kind 1), the caller's folder, our options object.
    EXPECT_TRUE(contains_line(lines, "entry.CreateWebViewEnvironmentWithOptionsInternal(1, 1, " +
                                         quoted(profile.wstring()) + ", object, object)"));
    // The test set only the first two options. The others are what the object answers untouched,
    // including the target version, so a changed default shows up here.
    for (const char* line : {
             "option AdditionalBrowserArguments \"--disable-features=msWebOOUI\"",
             "option Language \"ru-RU\"",
             "option TargetCompatibleBrowserVersion \"143.0.3650.58\"",
             "option AllowSingleSignOnUsingOSPrimaryAccount 0",
             "option ExclusiveUserDataFolderAccess 0",
             "option IsCustomCrashReportingEnabled 0",
             "option CustomSchemeRegistrations 0",
             "option EnableTrackingPrevention 1",
             "option AreBrowserExtensionsEnabled 0",
             "option ChannelSearchKind 0",
             "option ReleaseChannels 15",
             "option ScrollBarStyle 0",
         }) {
        EXPECT_TRUE(contains_line(lines, line)) << line;
    }
    // The search above would overlook an additional bad line, so the whole log is also scanned for
    // options that failed, were missing or returned a string outside task memory.
    for (const auto& line : lines) {
        EXPECT_FALSE(line.ends_with(" failed") || line.ends_with(" missing") ||
                     line.ends_with(" not-task-memory"))
            << line;
    }
}

// The probe's runtime is kept for the creation only while the folder variable stays: named
// elsewhere in between, the creation looks again and starts the runtime found there.
TEST_F(LoaderTest, FolderVariableChangedAfterTheProbeIsLookedUpAgain) {
    auto other_folder = folder_.path() / L"other runtime";
    lay_out_runtime(other_folder);
    ScopedVariable log(L"QUIVO_TEST_RUNTIME_LOG", log_.wstring());
    {
        ScopedVariable variable(kBrowserFolder, runtime_folder_.wstring());
        // The probe has to succeed, otherwise the loader would have no earlier find and the
        // creation below would be an ordinary first search.
        ASSERT_EQ(available_version(nullptr).result, S_OK);
    }
    // The probe's folder is gone: only a new search finds a runtime to start.
    std::filesystem::remove_all(runtime_folder_);
    ScopedVariable variable(kBrowserFolder, other_folder.wstring());
    ComPtr<ICoreWebView2Environment> environment;
    HRESULT completion = E_FAIL;
    ASSERT_EQ(create_environment(nullptr, nullptr, environment, completion), S_OK);
    EXPECT_EQ(completion, S_OK);
    EXPECT_TRUE(contains_line(read_lines(log_),
                              "entry.CreateWebViewEnvironmentWithOptionsInternal(1, 1, null, null, "
                              "object)"));
}

TEST_F(LoaderTest, UserDataFolderVariableReplacesTheCallersFolder) {
    ScopedVariable variable(kBrowserFolder, runtime_folder_.wstring());
    ScopedVariable log(L"QUIVO_TEST_RUNTIME_LOG", log_.wstring());
    // This path and the C:\ignored argument compete; the log must show this one, which proves the
    // variable wins over the caller.
    auto overridden = folder_.path() / L"elsewhere";
    ScopedVariable data_folder(L"WEBVIEW2_USER_DATA_FOLDER", overridden.wstring());
    ComPtr<ICoreWebView2Environment> environment;
    HRESULT completion = E_FAIL;
    ASSERT_EQ(create_environment(L"C:\\ignored", nullptr, environment, completion), S_OK);
    EXPECT_EQ(completion, S_OK);
    EXPECT_TRUE(
        contains_line(read_lines(log_), "entry.CreateWebViewEnvironmentWithOptionsInternal(1, 1, " +
                                            quoted(overridden.wstring()) + ", null, object)"));
    // With a null options pointer the runtime has nothing to query and logs this single line
    // instead of option values.
    EXPECT_TRUE(contains_line(read_lines(log_), "option none"));
}

TEST_F(LoaderTest, RuntimeFailuresReachTheCaller) {
    ScopedVariable variable(kBrowserFolder, runtime_folder_.wstring());
    ComPtr<ICoreWebView2Environment> environment;
    // Starts as S_OK so that the E_FAIL expected at the end can only come from the handler.
    HRESULT completion = S_OK;
    {
        // Makes the runtime's entry call itself fail: 0x80070005 is E_ACCESSDENIED and must come
        // back as the return value, with no completion. The block ends this setting before the
        // next one.
        ScopedVariable fail(L"QUIVO_TEST_RUNTIME_FAIL",
                            L"entry.CreateWebViewEnvironmentWithOptionsInternal=0x80070005");
        EXPECT_EQ(create_environment(nullptr, nullptr, environment, completion), E_ACCESSDENIED);
    }
    // The ":completion=" form lets the call start and fails it later: the return value is S_OK,
    // and 0x80004005 (E_FAIL) arrives through the handler with no environment.
    ScopedVariable fail(L"QUIVO_TEST_RUNTIME_FAIL",
                        L"entry.CreateWebViewEnvironmentWithOptionsInternal:completion=0x80004005");
    EXPECT_EQ(create_environment(nullptr, nullptr, environment, completion), S_OK);
    EXPECT_EQ(completion, E_FAIL);
    EXPECT_FALSE(environment);
}

// The options object on its own: the defaults the runtime documents, COM identity, and strings
// handed out as task memory the runtime can free.
TEST(EnvironmentOptions, AnswersEveryOptionsInterfaceWithTheDocumentedDefaults) {
    auto options = win::EnvironmentOptions::create();
    ASSERT_TRUE(options);
    LPWSTR text = reinterpret_cast<LPWSTR>(1);
    ASSERT_EQ(options->get_AdditionalBrowserArguments(&text), S_OK);
    EXPECT_EQ(text, nullptr) << "unset strings come back as null";
    ASSERT_EQ(options->get_TargetCompatibleBrowserVersion(&text), S_OK);
    EXPECT_STREQ(text, L"143.0.3650.58");
    EXPECT_TRUE(is_task_memory(text));
    CoTaskMemFree(text);
    // A control for the helper: vector storage is not task memory, so an is_task_memory that
    // agreed to everything would be caught here.
    std::vector<wchar_t> ordinary_heap(16);
    EXPECT_FALSE(is_task_memory(ordinary_heap.data())) << "the task-memory check can tell";
    EXPECT_EQ(options->get_Language(nullptr), E_POINTER);

    std::wstring language = L"ru-RU";
    ASSERT_EQ(options->put_Language(language.c_str()), S_OK);
    // The new text has the same length and normally lands in the same buffer, so an object that
    // had kept the pointer would now answer xx-XX.
    language = L"xx-XX";  // the object keeps its own copy
    ASSERT_EQ(options->get_Language(&text), S_OK);
    EXPECT_STREQ(text, L"ru-RU");
    CoTaskMemFree(text);
    // Null is a valid argument that unsets the string; the getter then returns null again, as
    // before the first put.
    ASSERT_EQ(options->put_Language(nullptr), S_OK);
    ASSERT_EQ(options->get_Language(&text), S_OK);
    EXPECT_EQ(text, nullptr);

    // COM demands the same IUnknown pointer whichever interface is asked. The queries go from
    // IUnknown through options 5, 6 and 8 and back, so each step starts from a different
    // interface.
    ComPtr<IUnknown> identity;
    ASSERT_EQ(options->QueryInterface(IID_PPV_ARGS(&identity)), S_OK);
    ComPtr<ICoreWebView2EnvironmentOptions5> tracking;
    ASSERT_EQ(identity.As(&tracking), S_OK);
    // FALSE before a TRUE is expected; the next getter in turn finds TRUE and must write FALSE, so
    // neither can pass by leaving the flag alone.
    BOOL flag = FALSE;
    EXPECT_EQ(tracking->get_EnableTrackingPrevention(&flag), S_OK);
    EXPECT_TRUE(flag);
    ComPtr<ICoreWebView2EnvironmentOptions6> extensions;
    ASSERT_EQ(tracking.As(&extensions), S_OK);
    EXPECT_EQ(extensions->get_AreBrowserExtensionsEnabled(&flag), S_OK);
    EXPECT_FALSE(flag);
    ComPtr<ICoreWebView2EnvironmentOptions8> scroll_bars;
    ASSERT_EQ(extensions.As(&scroll_bars), S_OK);
    // A value other than the default 0 is stored, because the zeroed style variable would match
    // the default even if the getter wrote nothing.
    ASSERT_EQ(scroll_bars->put_ScrollBarStyle(COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY), S_OK);
    COREWEBVIEW2_SCROLLBAR_STYLE style{};
    EXPECT_EQ(scroll_bars->get_ScrollBarStyle(&style), S_OK);
    EXPECT_EQ(style, COREWEBVIEW2_SCROLLBAR_STYLE_FLUENT_OVERLAY);
    ComPtr<IUnknown> same;
    ASSERT_EQ(scroll_bars.As(&same), S_OK);
    EXPECT_EQ(same.Get(), identity.Get()) << "one COM identity for every interface";
    ComPtr<ICoreWebView2Environment> not_an_environment;
    EXPECT_EQ(identity.As(&not_an_environment), E_NOINTERFACE);

    ComPtr<ICoreWebView2EnvironmentOptions4> schemes;
    ASSERT_EQ(identity.As(&schemes), S_OK);
    // Starts at 1 so the expected zero must be written by the call.
    UINT32 count = 1;
    ICoreWebView2CustomSchemeRegistration** registrations = nullptr;
    EXPECT_EQ(schemes->GetCustomSchemeRegistrations(&count, &registrations), S_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(registrations, nullptr);
    // One registration is announced but no array is given, which must be refused rather than read.
    EXPECT_EQ(schemes->SetCustomSchemeRegistrations(1, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace quivo::test
