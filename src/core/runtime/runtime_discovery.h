// Finding the web view runtime to use: a fixed-version folder named by the caller or by the
// documented overrides, else an installed runtime or browser channel registered for the machine
// or the user. A pure function of what it reads through three views (environment, registry,
// files), so the Windows build passes the real ones and tests pass fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quivo {

class EnvironmentView {
  public:
    virtual ~EnvironmentView() = default;
    // The variable's value; none when it is not set.
    virtual std::optional<std::wstring> variable(std::wstring_view name) const = 0;
};

enum class RegistryRoot { local_machine, current_user };
// Which registry view to read: the runtime's install records live in the 32-bit view.
enum class RegistryBitness { native, wow64_32 };

class RegistryView {
  public:
    virtual ~RegistryView() = default;
    // A string value; none when the key or value is missing or not a string.
    virtual std::optional<std::wstring> string_value(RegistryRoot root, RegistryBitness bitness,
                                                     std::wstring_view key,
                                                     std::wstring_view value_name) const = 0;
};

class FileSystemView {
  public:
    virtual ~FileSystemView() = default;
    virtual bool file_exists(std::wstring_view path) const = 0;
    // The ProductVersion text of a file's version record (U.S. English, Unicode block).
    virtual std::optional<std::wstring> product_version(std::wstring_view path) const = 0;
};

enum class ReleaseChannel { stable, beta, dev, canary };

// A set of release channels, bits as in the runtime's COREWEBVIEW2_RELEASE_CHANNELS.
struct ReleaseChannels {
    static constexpr std::uint32_t stable = 0x1, beta = 0x2, dev = 0x4, canary = 0x8;
    static constexpr std::uint32_t all = stable | beta | dev | canary;
    std::uint32_t bits = all;
    bool contains(ReleaseChannel channel) const;
    bool operator==(const ReleaseChannels&) const = default;
};

enum class ChannelSearchKind { most_stable, least_stable };

struct RuntimeRequest {
    std::wstring browser_executable_folder;  // empty: use an installed runtime
    std::wstring user_data_folder;           // empty: the runtime's default
    std::wstring executable_path;            // the running program: base of relative folders,
                                             // and its file name names the policy values
    std::optional<ReleaseChannels> release_channels;       // from the caller's options
    std::optional<ChannelSearchKind> channel_search_kind;  // from the caller's options
};

// How the runtime's entry point is told where it was found.
enum class RuntimeKind { installed = 0, fixed_version = 1 };

struct FoundRuntime {
    RuntimeKind kind = RuntimeKind::installed;
    std::wstring client_library;  // <runtime folder>\EBWebView\x64\EmbeddedBrowserWebView.dll
    std::wstring version;         // e.g. 143.0.3650.58
    std::optional<ReleaseChannel> channel;  // installed runtimes only
    std::wstring user_data_folder;          // after the overrides; empty: the runtime's default

    // The version as the loader reports it: a browser channel other than the runtime's own
    // adds its name ("120.0.2210.0 canary").
    std::wstring version_text() const;
};

enum class DiscoveryFailure {
    runtime_not_found,             // HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
    browser_folder_not_supported,  // a browser's own install folder: ERROR_NOT_SUPPORTED
};

using RuntimeDiscovery = std::variant<FoundRuntime, DiscoveryFailure>;

RuntimeDiscovery discover_runtime(const RuntimeRequest& request, const EnvironmentView& environment,
                                  const RegistryView& registry, const FileSystemView& files);

// The names the loader reads; each override is an environment variable first, then a policy
// value under HKLM, then HKCU.
namespace runtime_overrides {
inline constexpr std::wstring_view kBrowserFolderVariable = L"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER";
inline constexpr std::wstring_view kUserDataFolderVariable = L"WEBVIEW2_USER_DATA_FOLDER";
inline constexpr std::wstring_view kReleaseChannelsVariable = L"WEBVIEW2_RELEASE_CHANNELS";
inline constexpr std::wstring_view kChannelSearchKindVariable = L"WEBVIEW2_CHANNEL_SEARCH_KIND";
inline constexpr std::wstring_view kChannelPreferenceVariable =
    L"WEBVIEW2_RELEASE_CHANNEL_PREFERENCE";
inline constexpr std::wstring_view kPolicyKey = L"Software\\Policies\\Microsoft\\Edge\\WebView2\\";
inline constexpr std::wstring_view kClientStateKey =
    L"Software\\Microsoft\\EdgeUpdate\\ClientState\\";
inline constexpr std::wstring_view kClientLibrary = L"EBWebView\\x64\\EmbeddedBrowserWebView.dll";
}  // namespace runtime_overrides

// Registry identity of each channel's install record.
std::wstring_view release_channel_guid(ReleaseChannel channel);

}  // namespace quivo
