// The loader finding installed runtimes through real registry values. It writes to the registry,
// so it runs only in a prefix copy of its own (run_in_prefix_copy.sh), never in the shared one.
#include <gtest/gtest.h>

#include <wrl/client.h>

#include "runtime_test_support.h"
#include "win/webview2/environment_options.h"
#include "win/webview2/webview2_loader.h"

namespace quivo::test {
namespace {

using Microsoft::WRL::ComPtr;

// Writes install records and policy values into the registry and checks which runtime the loader
// picks from them. The fixture lays out a stable and a beta runtime on disk, but a test has to
// write the records that point to them, and TearDown deletes the keys so that no test sees
// another's. The suite demands QUIVO_OWN_PREFIX=1 before any of this. Most tests ask for the
// available version; the last two create an environment and read the runtime's log to see how it
// was started.
constexpr wchar_t kClientState[] = L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
constexpr wchar_t kStable[] = L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
constexpr wchar_t kBeta[] = L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
constexpr wchar_t kPolicies[] = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";

// Creates the key with any missing parents, then writes one string. The view picks the 32-bit or
// 64-bit registry, with 0 for the process's default. A fatal assertion leaves only this helper, so
// the calling test runs on after it.
void set_string(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value,
                REGSAM view) {
    HKEY opened = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view, nullptr,
                              &opened, nullptr),
              ERROR_SUCCESS);
    // The registry wants the size in bytes with the terminator: "1" is two wide characters, so 4
    // bytes.
    EXPECT_EQ(RegSetValueExW(opened, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    RegCloseKey(opened);
}

// A key that does not exist is simply skipped, so TearDown can name keys the test never made. The
// view is chosen on opening because RegDeleteTreeW takes no such flag; with a null subkey it
// empties the opened key and leaves the key itself.
void delete_tree(HKEY root, const wchar_t* key, REGSAM view) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_ALL_ACCESS | view, &opened) == ERROR_SUCCESS) {
        RegDeleteTreeW(opened, nullptr);
        RegCloseKey(opened);
    }
}

std::pair<HRESULT, std::wstring> available_version() {
    LPWSTR text = nullptr;
    HRESULT result = GetAvailableCoreWebView2BrowserVersionString(nullptr, &text);
    std::wstring version = text ? text : L"";
    // Freeing null does nothing, so a failed query, which yields an empty version, needs no case
    // of its own.
    CoTaskMemFree(text);
    return {result, version};
}

class InstalledRuntimeTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Zeroed first, so an unset variable reads as an empty string and fails the comparison.
        char own[8] = {};
        GetEnvironmentVariableA("QUIVO_OWN_PREFIX", own, sizeof own);
        ASSERT_STREQ(own, "1")
            << "run through run_in_prefix_copy.sh: this test writes the registry";
    }

    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        stable_ = folder_.path() / L"WebView2" / L"Application" / L"143.0.3650.58";
        // Beta has the higher version, 144 against 143, so a test that gets stable has seen
        // channel order decide and not the newest number.
        beta_ = folder_.path() / L"Beta" / L"Application" / L"144.0.3700.1";
        lay_out_runtime(stable_);
        lay_out_runtime(beta_);
    }

    void TearDown() override {
        // Both roots and both views are cleared because the tests between them write to all but
        // one of these places; a record left behind would be found by the next test.
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
            delete_tree(root, L"Software\\Microsoft\\EdgeUpdate", KEY_WOW64_32KEY);
            delete_tree(root, L"Software\\Microsoft\\EdgeUpdate", KEY_WOW64_64KEY);
            delete_tree(root, L"Software\\Policies\\Microsoft\\Edge", 0);
        }
        CoUninitialize();
    }

    // The install records: stable for the machine, beta for this user, in the 32-bit view.
    void install_both() {
        // The EBWebView value under the channel's key holds the full path of the version folder,
        // not its parent.
        set_string(HKEY_LOCAL_MACHINE, std::wstring(kClientState) + kStable, L"EBWebView",
                   stable_.wstring(), KEY_WOW64_32KEY);
        set_string(HKEY_CURRENT_USER, std::wstring(kClientState) + kBeta, L"EBWebView",
                   beta_.wstring(), KEY_WOW64_32KEY);
    }

    TemporaryFolder folder_;
    std::filesystem::path stable_;
    std::filesystem::path beta_;
    // A fixed folder would bypass the registry, and the other three change the channel order or
    // choice, so inherited values of all four are cleared before each test.
    ScopedVariable no_fixed_folder_{L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt};
    ScopedVariable no_search_kind_{L"WEBVIEW2_CHANNEL_SEARCH_KIND", std::nullopt};
    ScopedVariable no_channels_{L"WEBVIEW2_RELEASE_CHANNELS", std::nullopt};
    ScopedVariable no_preference_{L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", std::nullopt};
};

TEST_F(InstalledRuntimeTest, MostStableChannelIsFoundFirst) {
    install_both();
    EXPECT_EQ(available_version(), std::make_pair(S_OK, std::wstring(L"143.0.3650.58")));
}

TEST_F(InstalledRuntimeTest, OverridesReverseOrLimitTheChannels) {
    install_both();
    // The channel is part of the reported string: beta carries a suffix, while stable is the bare
    // number.
    const std::pair<HRESULT, std::wstring> beta{S_OK, L"144.0.3700.1 beta"};
    {
        // Each override lives in its own block and is gone before the next, so every expectation
        // rests on a single setting.
        ScopedVariable reversed(L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1");
        EXPECT_EQ(available_version(), beta);
    }
    {
        ScopedVariable reversed(L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE", L"1");
        EXPECT_EQ(available_version(), beta);
    }
    {
        // Here 1 stands for the beta channel itself and not for a reversed order: stable is left
        // out of the search.
        ScopedVariable only_beta(L"WEBVIEW2_RELEASE_CHANNELS", L"1");
        EXPECT_EQ(available_version(), beta);
    }
    set_string(HKEY_CURRENT_USER, std::wstring(kPolicies) + L"ChannelSearchKind", L"*", L"1", 0);
    EXPECT_EQ(available_version(), beta) << "the policy value for all programs";
    // The policy value 1 is still in the registry, so an explicit 0 must win over it and bring
    // stable back; with the variable unset, beta would be found.
    ScopedVariable kept(L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"0");
    EXPECT_EQ(available_version().second, L"143.0.3650.58") << "the environment beats policy";
}

TEST_F(InstalledRuntimeTest, OnlyThe32BitViewHoldsInstallRecords) {
    // The record is complete and its folder exists; only the view is wrong, so nothing else can
    // explain the failure.
    set_string(HKEY_LOCAL_MACHINE, std::wstring(kClientState) + kStable, L"EBWebView",
               stable_.wstring(), KEY_WOW64_64KEY);
    EXPECT_EQ(available_version().first, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST_F(InstalledRuntimeTest, NothingInstalledIsFileNotFound) {
    // A record whose folder is gone counts as no install.
    set_string(HKEY_LOCAL_MACHINE, std::wstring(kClientState) + kStable, L"EBWebView",
               (folder_.path() / L"gone" / L"143.0.3650.58").wstring(), KEY_WOW64_32KEY);
    auto [result, version] = available_version();
    // The literal is the value of ERROR_FILE_NOT_FOUND as an HRESULT, the same answer as with no
    // record at all.
    EXPECT_EQ(result, static_cast<HRESULT>(0x80070002));
    EXPECT_TRUE(version.empty());
}

TEST_F(InstalledRuntimeTest, EnvironmentIsCreatedFromTheInstalledRuntime) {
    install_both();
    auto log = folder_.path() / L"runtime.log";
    ScopedVariable logged(L"QUIVO_TEST_RUNTIME_LOG", log.wstring());
    bool invoked = false;
    HRESULT completion = E_FAIL;
    auto handler = EnvironmentHandler::create([&](HRESULT code, ICoreWebView2Environment*) {
        invoked = true;
        completion = code;
        return S_OK;
    });
    ASSERT_EQ(CreateCoreWebView2EnvironmentWithOptions(nullptr, nullptr, nullptr, handler.Get()),
              S_OK);
    // The handler writes to locals of this test, so the test must wait here before reading them.
    ASSERT_TRUE(pump_until([&] { return invoked; }));
    EXPECT_EQ(completion, S_OK);
    // An installed runtime (kind 0), no data folder given.
    EXPECT_TRUE(contains_line(read_lines(log),
                              "entry.CreateWebViewEnvironmentWithOptionsInternal(1, 0, null, null, "
                              "object)"));
}

// The start's probe and then the environment's creation with the shell's options: the creation
// starts the runtime the probe found without reading the install records again, so a record
// removed in between changes nothing; a new folder variable is a new search.
TEST_F(InstalledRuntimeTest, CreationTakesTheRuntimeTheProbeFound) {
    install_both();
    auto log = folder_.path() / L"runtime.log";
    ScopedVariable logged(L"QUIVO_TEST_RUNTIME_LOG", log.wstring());
    // This probe has to come before the records are deleted: it is the only step that reads them
    // while they exist.
    ASSERT_EQ(available_version().first, S_OK);
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        // Clearing the 32-bit view is enough, because install_both writes its records only there.
        delete_tree(root, L"Software\\Microsoft\\EdgeUpdate", KEY_WOW64_32KEY);
    }
    auto options = win::EnvironmentOptions::create();
    ASSERT_TRUE(options);
    // Folds the two answers of a creation into one code: the call's own failure if it did not
    // start, E_FAIL if the handler never came, otherwise what the handler received.
    const auto create = [&] {
        HRESULT completion = E_FAIL;
        bool invoked = false;
        auto handler = EnvironmentHandler::create([&](HRESULT code, ICoreWebView2Environment*) {
            invoked = true;
            completion = code;
            return S_OK;
        });
        // Unlike the probe, this passes a data folder and options; neither may make the loader
        // search again.
        const HRESULT started = CreateCoreWebView2EnvironmentWithOptions(
            nullptr, folder_.path().c_str(), options.Get(), handler.Get());
        if (SUCCEEDED(started) && !pump_until([&] { return invoked; })) {
            return E_FAIL;
        }
        return FAILED(started) ? started : completion;
    };
    EXPECT_EQ(create(), S_OK);
    EXPECT_TRUE(
        contains_line(read_lines(log), "entry.CreateWebViewEnvironmentWithOptionsInternal(1, 0, " +
                                           quoted(folder_.path().wstring()) + ", object, object)"))
        << "the stable runtime, installed (kind 0), with the caller's data folder";

    // Going from unset to 1 must drop the remembered runtime. Its files are still on disk, so a
    // creation that kept using it would return S_OK here.
    ScopedVariable other_order(L"WEBVIEW2_CHANNEL_SEARCH_KIND", L"1");
    EXPECT_EQ(create(), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
        << "a changed runtime variable looks again, and the records are gone";
}

}  // namespace
}  // namespace quivo::test
