// Finding the runtime: fixed folders and their overrides, install records by channel and scope,
// unusable records, and the user data folder; a found runtime kept for the next request.
#include "core/runtime/runtime_discovery.h"

#include "core/runtime/kept_discovery.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace quivo {
namespace {

using namespace runtime_overrides;

// Runs the runtime search against in-memory fakes of the environment, registry and files, so the
// outcome does not depend on the machine. The fixture holds the request and the fakes; a test
// changes them step by step, and found() or failure() searches afresh over their current state. A
// fixed folder settles the search by itself; otherwise install records are tried by channel and,
// within a channel, machine before user. The last tests put a KeptDiscovery in front and use the
// fakes' read counters to tell a kept result from a new search.
constexpr std::wstring_view kProgram = L"C:\\Apps\\Quivo\\quivo.exe";
// Policies for one program are stored under its file name, so this must stay the last part of
// kProgram; "*" is the value name for all programs.
constexpr std::wstring_view kPolicyValue = L"quivo.exe";

struct FakeEnvironment : EnvironmentView {
    // std::less<> lets find() take a wstring_view without building a wstring first.
    std::map<std::wstring, std::wstring, std::less<>> variables;
    // A variable set to "" is returned as an empty string, not as nullopt, so treating it as unset
    // is left to the search itself.
    std::optional<std::wstring> variable(std::wstring_view name) const override {
        auto it = variables.find(name);
        return it == variables.end() ? std::nullopt : std::optional(it->second);
    }
};

struct FakeRegistry : RegistryView {
    using Place = std::tuple<RegistryRoot, RegistryBitness, std::wstring, std::wstring>;
    // The bitness is part of the key, so a value stored in one registry view is not found through
    // the other. Keys are compared exactly, while the Windows registry ignores case, so the tests
    // must spell them as the search does.
    std::map<Place, std::wstring> values;
    // Mutable because the interface's read methods are const.
    mutable int reads = 0;

    std::optional<std::wstring> string_value(RegistryRoot root, RegistryBitness bitness,
                                             std::wstring_view key,
                                             std::wstring_view value_name) const override {
        // Counted before the lookup, so a read that finds nothing counts as well.
        ++reads;
        auto it = values.find({root, bitness, std::wstring(key), std::wstring(value_name)});
        return it == values.end() ? std::nullopt : std::optional(it->second);
    }

    // Writes only the record, in the 32-bit view, and puts nothing on disk; a test can so point a
    // record at a folder that does not exist. A second call for the same channel and root replaces
    // the first.
    void install(ReleaseChannel channel, RegistryRoot root, std::wstring version_folder) {
        values[{root, RegistryBitness::wow64_32,
                std::wstring(kClientStateKey) + std::wstring(release_channel_guid(channel)),
                L"EBWebView"}] = std::move(version_folder);
    }
    // Policies go into the native view, unlike install records. The policy's name is part of the
    // key, and the value name says which program it is for.
    void policy(RegistryRoot root, std::wstring_view name, std::wstring_view value_name,
                std::wstring value) {
        values[{root, RegistryBitness::native, std::wstring(kPolicyKey) + std::wstring(name),
                std::wstring(value_name)}] = std::move(value);
    }
};

struct FakeFiles : FileSystemView {
    std::map<std::wstring, std::wstring, std::less<>> versions;  // path -> ProductVersion ("" none)
    mutable int reads = 0;
    bool file_exists(std::wstring_view path) const override {
        ++reads;
        return versions.contains(path);
    }
    std::optional<std::wstring> product_version(std::wstring_view path) const override {
        ++reads;
        auto it = versions.find(path);
        // A missing file and a file without a version record look the same here; file_exists is
        // what tells them apart.
        if (it == versions.end() || it->second.empty()) {
            return std::nullopt;
        }
        return it->second;
    }

    // Lays out a runtime folder: its client library with a version record.
    void runtime_folder(const std::wstring& folder, std::wstring product_version = L"") {
        // The empty default suits installed runtimes, whose version comes from the folder's name.
        // A fixed folder needs a version passed in, or it is refused.
        versions[folder + L"\\" + std::wstring(kClientLibrary)] = std::move(product_version);
    }
};

class RuntimeDiscoveryTest : public ::testing::Test {
  protected:
    // Sets just the program's path, which serves twice: relative folders start from its folder,
    // and policies are looked up by its file name. Static, so that it can initialise the request
    // member below.
    static RuntimeRequest program_request() {
        RuntimeRequest request;
        request.executable_path = kProgram;
        return request;
    }

    RuntimeDiscovery discover() const {
        return discover_runtime(request, environment, registry, files);
    }

    // Returns a copy because the search result is local. When nothing is found the test is marked
    // failed but goes on with an empty runtime, as the ASSERT macros cannot be used in a function
    // that returns a value.
    FoundRuntime found() const {
        auto result = discover();
        if (auto* runtime = std::get_if<FoundRuntime>(&result)) {
            return *runtime;
        }
        ADD_FAILURE() << "no runtime found";
        return {};
    }

    // A found runtime gives nullopt, which equals no DiscoveryFailure, so a comparison with the
    // expected failure then fails.
    std::optional<DiscoveryFailure> failure() const {
        auto result = discover();
        if (auto* failed = std::get_if<DiscoveryFailure>(&result)) {
            return *failed;
        }
        return std::nullopt;
    }

    // Installs a runtime version folder of `channel` in the registry and on disk.
    std::wstring install(ReleaseChannel channel, RegistryRoot root, std::wstring version) {
        // With the two roots numbered 0 and 1, channel * 2 + root gives each channel and scope a
        // folder of its own. The version has to be the last part of the path, since the search
        // reads it from there.
        std::wstring folder =
            L"C:\\Runtimes\\" +
            std::to_wstring(static_cast<int>(channel) * 2 + static_cast<int>(root)) + L"\\" +
            version;
        // Both halves are needed: a record without the client library on disk is skipped, and
        // files without a record are not found.
        registry.install(channel, root, folder);
        files.runtime_folder(folder);
        return folder;
    }

    // googletest builds a new fixture for each test, so changes to these members last for one test
    // only.
    RuntimeRequest request = program_request();
    FakeEnvironment environment;
    FakeRegistry registry;
    FakeFiles files;
};

TEST_F(RuntimeDiscoveryTest, FixedFolderOfTheCallerIsUsedWithItsProductVersion) {
    files.runtime_folder(L"D:\\Fixed", L"143.0.3650.58");
    request.browser_executable_folder = L"D:\\Fixed";
    // An installed runtime is there as well, to show that the fixed folder is preferred to it.
    install(ReleaseChannel::stable, RegistryRoot::local_machine, L"140.0.1.2");

    auto runtime = found();
    EXPECT_EQ(runtime.kind, RuntimeKind::fixed_version);
    EXPECT_EQ(runtime.client_library, L"D:\\Fixed\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
    // The folder's name holds no version, so this one can only come from the client library's
    // version record.
    EXPECT_EQ(runtime.version, L"143.0.3650.58");
    EXPECT_EQ(runtime.version_text(), L"143.0.3650.58");
    EXPECT_FALSE(runtime.channel);
}

TEST_F(RuntimeDiscoveryTest, RelativeFixedFolderIsTakenFromTheProgramsFolder) {
    files.runtime_folder(L"C:\\Apps\\Quivo\\runtime\\x", L"143.0.3650.58");
    // The trailing separator must be dropped, or the expected path would have a doubled backslash.
    request.browser_executable_folder = L"runtime\\x\\";
    EXPECT_EQ(found().client_library,
              L"C:\\Apps\\Quivo\\runtime\\x\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

// Each folder carries its own version number, so the version tells which override won. The
// overrides are added from weakest to strongest and none is taken away, so every new one has to
// displace the last.
TEST_F(RuntimeDiscoveryTest, FixedFolderOverridesTakePrecedenceInOrder) {
    files.runtime_folder(L"D:\\Caller", L"1.0.0.1");
    files.runtime_folder(L"D:\\Variable", L"1.0.0.2");
    files.runtime_folder(L"D:\\MachineProgram", L"1.0.0.3");
    files.runtime_folder(L"D:\\MachineAll", L"1.0.0.4");
    files.runtime_folder(L"D:\\UserProgram", L"1.0.0.5");
    request.browser_executable_folder = L"D:\\Caller";
    EXPECT_EQ(found().version, L"1.0.0.1");

    registry.policy(RegistryRoot::current_user, L"BrowserExecutableFolder", kPolicyValue,
                    L"D:\\UserProgram");
    EXPECT_EQ(found().version, L"1.0.0.5");
    // Scope weighs more than precision: the machine's value for all programs beats the user's
    // value for this very program.
    registry.policy(RegistryRoot::local_machine, L"BrowserExecutableFolder", L"*",
                    L"D:\\MachineAll");
    EXPECT_EQ(found().version, L"1.0.0.4") << "machine policy before user policy";
    registry.policy(RegistryRoot::local_machine, L"BrowserExecutableFolder", kPolicyValue,
                    L"D:\\MachineProgram");
    EXPECT_EQ(found().version, L"1.0.0.3") << "the program's own value before the one for all";
    environment.variables[std::wstring(kBrowserFolderVariable)] = L"";
    EXPECT_EQ(found().version, L"1.0.0.3") << "an empty variable counts as unset";
    environment.variables[std::wstring(kBrowserFolderVariable)] = L"D:\\Variable";
    EXPECT_EQ(found().version, L"1.0.0.2") << "the environment wins over policy";
}

TEST_F(RuntimeDiscoveryTest, FixedFolderWithoutAUsableClientLibraryFindsNothing) {
    install(ReleaseChannel::stable, RegistryRoot::local_machine, L"140.0.1.2");
    request.browser_executable_folder = L"D:\\Empty";
    EXPECT_EQ(failure(), DiscoveryFailure::runtime_not_found) << "no fallback to installed ones";

    files.runtime_folder(L"D:\\NoVersion");  // client library without a version record
    request.browser_executable_folder = L"D:\\NoVersion";
    EXPECT_EQ(failure(), DiscoveryFailure::runtime_not_found);
}

TEST_F(RuntimeDiscoveryTest, BrowserInstallFolderIsRefused) {
    // The spellings cover a version folder below the refused one, forward slashes with other
    // letter case, and a trailing separator.
    for (std::wstring folder : {L"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\1.2.3.4",
                                L"c:/x/EDGE/application", L"C:\\X\\Edge\\Application\\"}) {
        SCOPED_TRACE(std::string(folder.begin(), folder.end()));
        // The folder gets a usable client library, so the refusal can only come from its path.
        files.runtime_folder(folder, L"1.2.3.4");
        request.browser_executable_folder = folder;
        EXPECT_EQ(failure(), DiscoveryFailure::browser_folder_not_supported);
    }
    // Begins with the refused folder's name but is another folder, so the match has to be on whole
    // path parts and not on a prefix.
    request.browser_executable_folder = L"C:\\X\\Edge\\ApplicationData";
    files.runtime_folder(request.browser_executable_folder, L"1.2.3.4");
    EXPECT_EQ(found().version, L"1.2.3.4");
}

TEST_F(RuntimeDiscoveryTest, InstalledRuntimeIsFoundThroughItsInstallRecord) {
    // The fixture writes no version record for installed runtimes, so the version expected below
    // is read from the folder's name.
    auto folder = install(ReleaseChannel::stable, RegistryRoot::local_machine, L"143.0.3650.58");
    auto runtime = found();
    EXPECT_EQ(runtime.kind, RuntimeKind::installed);
    EXPECT_EQ(runtime.channel, ReleaseChannel::stable);
    EXPECT_EQ(runtime.version_text(), L"143.0.3650.58");
    EXPECT_EQ(runtime.client_library, folder + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

TEST_F(RuntimeDiscoveryTest, MachineInstallComesBeforeUserInstallOfTheSameChannel) {
    // The user's install has the higher version, yet loses once the machine has one: scope decides
    // here, not the newest version.
    install(ReleaseChannel::stable, RegistryRoot::current_user, L"143.0.0.2");
    EXPECT_EQ(found().version, L"143.0.0.2");
    install(ReleaseChannel::stable, RegistryRoot::local_machine, L"143.0.0.1");
    EXPECT_EQ(found().version, L"143.0.0.1");
}

TEST_F(RuntimeDiscoveryTest, UnusableInstallRecordsAreSkipped) {
    // A record whose folder is gone, one too old, one that is no version, and a trailing
    // separator on the good one.
    registry.install(ReleaseChannel::stable, RegistryRoot::local_machine, L"C:\\Gone\\143.0.0.1");
    // Unlike the record above, this and the next have their files on disk, so it is their versions
    // that rule them out.
    install(ReleaseChannel::stable, RegistryRoot::current_user, L"85.0.564.70");
    install(ReleaseChannel::beta, RegistryRoot::local_machine, L"Application");
    auto good = install(ReleaseChannel::beta, RegistryRoot::current_user, L"144.0.1.0");
    // Replaces the record just written with the same folder plus a separator. The search must pass
    // stable for machine and user and beta for the machine before it gets here, then strip the
    // separator to read 144.0.1.0.
    registry.install(ReleaseChannel::beta, RegistryRoot::current_user, good + L"\\");

    auto runtime = found();
    EXPECT_EQ(runtime.version_text(), L"144.0.1.0 beta");
    EXPECT_EQ(runtime.client_library, good + L"\\EBWebView\\x64\\EmbeddedBrowserWebView.dll");
}

TEST_F(RuntimeDiscoveryTest, NothingInstalledFindsNothing) {
    EXPECT_EQ(failure(), DiscoveryFailure::runtime_not_found);
}

// Every channel installed: which one each setting picks.
TEST_F(RuntimeDiscoveryTest, ChannelSettingsChooseAndOrderTheChannels) {
    // Versions rise from stable to canary, so the number names the channel picked. Machine and
    // user installs alternate, which shows that channel order comes before scope.
    install(ReleaseChannel::stable, RegistryRoot::local_machine, L"143.0.0.0");
    install(ReleaseChannel::beta, RegistryRoot::current_user, L"144.0.0.0");
    install(ReleaseChannel::dev, RegistryRoot::local_machine, L"145.0.0.0");
    install(ReleaseChannel::canary, RegistryRoot::current_user, L"146.0.0.0");

    struct Case {
        const char* what;
        std::map<std::wstring, std::wstring> variables;
        std::vector<std::tuple<RegistryRoot, std::wstring, std::wstring>> policies;
        // Unset means the caller states no choice and the defaults apply; ReleaseChannels{0} is a
        // choice that allows nothing, and the last row finds nothing.
        std::optional<ReleaseChannels> option_channels;
        std::optional<ChannelSearchKind> option_kind;
        std::optional<std::wstring> expected;  // none: nothing found
    };
    const std::wstring kinds(kChannelSearchKindVariable), channels(kReleaseChannelsVariable),
        preference(kChannelPreferenceVariable);
    // The two order settings count differently: search kind 0 keeps and 1 reverses, while
    // preference 2 keeps and 1 reverses. Limits apply before the order, so " 1, 2 " reversed gives
    // dev and not canary. In "3,x" the x adds stable, which comes first whatever 3 names, hence
    // 143.0.0.0. Where overrides beat options, channel 0 leaves stable alone, so the reversed
    // order has nothing to rearrange.
    const std::vector<Case> cases = {
        {"default: most stable first", {}, {}, {}, {}, L"143.0.0.0"},
        {"search kind 1 reverses", {{kinds, L"1"}}, {}, {}, {}, L"146.0.0.0 canary"},
        {"search kind 0 keeps", {{kinds, L"0"}}, {}, {}, {}, L"143.0.0.0"},
        {"preference 1 reverses", {{preference, L"1"}}, {}, {}, {}, L"146.0.0.0 canary"},
        {"preference 2 keeps", {{preference, L"2"}}, {}, {}, {}, L"143.0.0.0"},
        {"search kind beats preference",
         {{kinds, L"0"}, {preference, L"1"}},
         {},
         {},
         {},
         L"143.0.0.0"},
        {"channels limit the search", {{channels, L"1,2"}}, {}, {}, {}, L"144.0.0.0 beta"},
        {"limited and reversed",
         {{channels, L" 1, 2 "}, {kinds, L"1"}},
         {},
         {},
         {},
         L"145.0.0.0 dev"},
        {"an invalid entry counts as stable", {{channels, L"3,x"}}, {}, {}, {}, L"143.0.0.0"},
        {"policy reverses",
         {},
         {{RegistryRoot::current_user, L"ChannelSearchKind", L"1"}},
         {},
         {},
         L"146.0.0.0 canary"},
        {"policy limits",
         {},
         {{RegistryRoot::local_machine, L"ReleaseChannels", L"2"}},
         {},
         {},
         L"145.0.0.0 dev"},
        {"options limit", {}, {}, ReleaseChannels{ReleaseChannels::beta}, {}, L"144.0.0.0 beta"},
        {"options reverse", {}, {}, {}, ChannelSearchKind::least_stable, L"146.0.0.0 canary"},
        {"overrides beat options",
         {{channels, L"0"}},
         {},
         ReleaseChannels{ReleaseChannels::beta},
         ChannelSearchKind::least_stable,
         L"143.0.0.0"},
        {"no channel allowed", {}, {}, ReleaseChannels{0}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy for each row keeps the installs but stops one row's policies from reaching the
        // next.
        FakeRegistry with_policies = registry;
        for (const auto& [root, name, value] : c.policies) {
            // These policies are honoured under "*", unlike the one for the user data folder
            // tested further down.
            with_policies.policy(root, name, L"*", value);
        }
        FakeEnvironment with_variables;
        for (const auto& [name, value] : c.variables) {
            with_variables.variables[name] = value;
        }
        RuntimeRequest with_options = request;
        with_options.release_channels = c.option_channels;
        with_options.channel_search_kind = c.option_kind;
        auto result = discover_runtime(with_options, with_variables, with_policies, files);
        if (c.expected) {
            // Must stop the test on failure, because std::get on the wrong alternative throws.
            ASSERT_TRUE(std::holds_alternative<FoundRuntime>(result));
            EXPECT_EQ(std::get<FoundRuntime>(result).version_text(), *c.expected);
        } else {
            EXPECT_EQ(std::get<DiscoveryFailure>(result), DiscoveryFailure::runtime_not_found);
        }
    }
}

TEST_F(RuntimeDiscoveryTest, UserDataFolderFollowsItsOverrides) {
    install(ReleaseChannel::stable, RegistryRoot::local_machine, L"143.0.0.0");
    request.user_data_folder = L"C:\\Users\\u\\AppData\\Local\\io.korvanex.quivo.desktop";
    EXPECT_EQ(found().user_data_folder, request.user_data_folder);

    registry.policy(RegistryRoot::local_machine, L"UserDataFolder", L"*", L"D:\\Everyone");
    EXPECT_EQ(found().user_data_folder, request.user_data_folder)
        << "the value for all programs is not honoured for the data folder";
    // Stored under the program's own name, so it counts even though it is only a user policy and
    // the ignored machine value is still there.
    registry.policy(RegistryRoot::current_user, L"UserDataFolder", kPolicyValue, L"D:\\Policy");
    EXPECT_EQ(found().user_data_folder, L"D:\\Policy");
    environment.variables[std::wstring(kUserDataFolderVariable)] = L"D:\\Variable";
    EXPECT_EQ(found().user_data_folder, L"D:\\Variable");

    // The data folder is settled apart from the runtime, so switching from an installed runtime to
    // a fixed folder must not lose the override.
    files.runtime_folder(L"D:\\Fixed", L"143.0.3650.58");
    request.browser_executable_folder = L"D:\\Fixed";
    EXPECT_EQ(found().user_data_folder, L"D:\\Variable") << "also with a fixed folder";
}

// The probe and then the environment's creation: the second request takes the runtime the first
// found, with its own data folder, without reading the registry or the files; a change of any
// input but the data folder looks again.
TEST_F(RuntimeDiscoveryTest, KeptRuntimeServesTheNextRequestUntilAnInputChanges) {
    const std::wstring stable =
        install(ReleaseChannel::stable, RegistryRoot::local_machine, L"143.0.0.0");
    install(ReleaseChannel::beta, RegistryRoot::current_user, L"144.0.0.0");
    files.runtime_folder(L"D:\\Fixed", L"145.0.0.1");
    KeptDiscovery kept;
    // Captures by reference, so each call sees the request and fakes as they are by then. A failed
    // search gives a default FoundRuntime, which the version checks then reject.
    const auto kept_runtime = [&] {
        auto result = kept.discover(request, environment, registry, files);
        auto* runtime = std::get_if<FoundRuntime>(&result);
        return runtime != nullptr ? *runtime : FoundRuntime{};
    };
    // Environment lookups are not counted: the variables have to be looked at on each request for
    // a change in them to be noticed.
    const auto reads = [&] { return registry.reads + files.reads; };

    EXPECT_EQ(kept_runtime().version, L"143.0.0.0");
    const int after_probe = reads();
    request.user_data_folder = L"C:\\Profile";
    const FoundRuntime again = kept_runtime();
    // It follows that a policy or install changed in the registry between two equal requests goes
    // unnoticed while a runtime is kept.
    EXPECT_EQ(reads(), after_probe) << "neither registry nor files are read for the kept one";
    EXPECT_EQ(again.client_library, stable + L"\\" + std::wstring(kClientLibrary));
    EXPECT_EQ(again.user_data_folder, L"C:\\Profile");
    EXPECT_EQ(kept_runtime().user_data_folder, L"C:\\Profile");
    // The creation's options name the channels and order that the probe left to the defaults.
    request.release_channels = ReleaseChannels{};
    // Requests are compared by what they mean: an unset option must equal its default written out,
    // or the creation would repeat the probe's whole search.
    request.channel_search_kind = ChannelSearchKind::most_stable;
    EXPECT_EQ(kept_runtime().version, L"143.0.0.0");
    EXPECT_EQ(reads(), after_probe) << "the defaults named are the same request";

    struct Change {
        const char* what;
        std::function<void()> make;
        std::wstring version;
    };
    // The changes add up, each starting from the state the last one left, so their order matters.
    // Neighbouring rows expect different versions, which makes a stale result fail on the version
    // too. Going back to the caller's earlier input must also search again, so just the latest
    // result is kept.
    const std::vector<Change> changes = {
        {"the caller's folder", [&] { request.browser_executable_folder = L"D:\\Fixed"; },
         L"145.0.0.1"},
        {"the caller's folder again", [&] { request.browser_executable_folder.clear(); },
         L"143.0.0.0"},
        {"the folder variable",
         [&] { environment.variables[std::wstring(kBrowserFolderVariable)] = L"D:\\Fixed"; },
         L"145.0.0.1"},
        {"the folder variable unset",
         [&] { environment.variables.erase(std::wstring(kBrowserFolderVariable)); }, L"143.0.0.0"},
        {"the channel search variable",
         [&] { environment.variables[std::wstring(kChannelSearchKindVariable)] = L"1"; },
         L"144.0.0.0"},
        {"the channels variable",
         [&] { environment.variables[std::wstring(kReleaseChannelsVariable)] = L"0"; },
         L"143.0.0.0"},
        {"the older preference variable",
         [&] {
             // Both must go first: a search kind would beat the older preference, and channels "0"
             // would hide the beta expected here.
             environment.variables.erase(std::wstring(kChannelSearchKindVariable));
             environment.variables.erase(std::wstring(kReleaseChannelsVariable));
             environment.variables[std::wstring(kChannelPreferenceVariable)] = L"1";
         },
         L"144.0.0.0"},
        {"the caller's channels", [&] { request.release_channels = ReleaseChannels{1}; },
         L"143.0.0.0"},
    };
    for (const Change& change : changes) {
        change.make();
        // Taken after the change and just before the request, so the difference is what this one
        // request read.
        const int before = reads();
        EXPECT_EQ(kept_runtime().version, change.version) << change.what;
        // Asks only for more reads, not for a number, as a fixed folder and an installed runtime
        // need different lookups.
        EXPECT_GT(reads(), before) << change.what << " looks again";
    }

    const int before_variable = reads();
    // Given in the request, the data folder left the kept runtime in use; given as a variable, it
    // counts as a changed input.
    environment.variables[std::wstring(kUserDataFolderVariable)] = L"D:\\Variable";
    EXPECT_EQ(kept_runtime().user_data_folder, L"D:\\Variable");
    EXPECT_GT(reads(), before_variable) << "the data folder variable looks again";
}

TEST_F(RuntimeDiscoveryTest, KeptDiscoveryLooksAgainAfterAFailure) {
    KeptDiscovery kept;
    // Nothing is installed yet, so this first search has to fail.
    EXPECT_TRUE(std::holds_alternative<DiscoveryFailure>(
        kept.discover(request, environment, registry, files)));
    // The request and the environment stay as they were, so the second call can see this install
    // only if the failure was not kept.
    install(ReleaseChannel::stable, RegistryRoot::current_user, L"143.0.0.0");
    auto result = kept.discover(request, environment, registry, files);
    ASSERT_TRUE(std::holds_alternative<FoundRuntime>(result)) << "a runtime installed since";
    EXPECT_EQ(std::get<FoundRuntime>(result).version, L"143.0.0.0");
}

}  // namespace
}  // namespace quivo
