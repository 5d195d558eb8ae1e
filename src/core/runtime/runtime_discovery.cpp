/*
 * Finds the web view runtime a program is to load and the user data folder that goes with it.
 * Environment variables and registry policies are read first and win over the values in the
 * request. A browser folder given by either is the only place looked at; without one, the install
 * records are searched channel by channel, in the order and among the channels the overrides or
 * the request select. The first runtime whose client library exists is returned, otherwise a
 * failure code. Environment, registry and files are reached only through the views passed in.
 */
#include "core/runtime/runtime_discovery.h"

#include <algorithm>
#include <array>
#include <vector>

namespace quivo {
namespace {

using namespace runtime_overrides;

// The oldest runtime that speaks the interfaces of the 1.0 release; older folders are skipped.
constexpr std::array<std::uint32_t, 4> kOldestUsableVersion = {86, 0, 616, 0};

// The order has two uses: discover_runtime searches along it, and parse_release_channels takes a
// channel number as an index into it. Moving an entry would therefore also change what the numbers
// in an override mean.
constexpr std::array<ReleaseChannel, 4> kMostStableFirst = {
    ReleaseChannel::stable, ReleaseChannel::beta, ReleaseChannel::dev, ReleaseChannel::canary};

// A value outside the enumeration gives 0, which sets nothing in a channel set and which
// ReleaseChannels::contains finds in none.
std::uint32_t channel_bit(ReleaseChannel channel) {
    switch (channel) {
        case ReleaseChannel::stable:
            return ReleaseChannels::stable;
        case ReleaseChannel::beta:
            return ReleaseChannels::beta;
        case ReleaseChannel::dev:
            return ReleaseChannels::dev;
        case ReleaseChannel::canary:
            return ReleaseChannels::canary;
    }
    return 0;
}

// Returns a part of the same characters, so the result is valid only as long as the text it was
// given.
std::wstring_view trim(std::wstring_view text) {
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t')) {
        text.remove_suffix(1);
    }
    return text;
}

std::wstring ascii_lower(std::wstring_view text) {
    std::wstring lower(text);
    for (auto& c : lower) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return lower;
}

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

// An empty folder gives the bare name, without a leading separator that would make it
// root-relative.
std::wstring join_path(std::wstring_view folder, std::wstring_view name) {
    std::wstring path(folder);
    if (!path.empty() && !is_separator(path.back())) {
        path += L'\\';
    }
    path += name;
    return path;
}

// Drive-rooted ("C:\x"), UNC ("\\server\x") and root-relative ("\x") paths stand on their own.
bool is_absolute(std::wstring_view path) {
    if (!path.empty() && is_separator(path.front())) {
        return true;
    }
    // The size is tested first so that both indexes exist. "C:x" has no separator after the colon
    // and counts as relative.
    return path.size() >= 3 && path[1] == L':' && is_separator(path[2]);
}

// The separator itself is dropped: "C:\app\shell.exe" gives "C:\app", and join_path puts one back.
// A path without a separator has an empty parent.
std::wstring_view parent_folder(std::wstring_view path) {
    auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring_view{} : path.substr(0, slash);
}

std::wstring_view file_name(std::wstring_view path) {
    auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? path : path.substr(slash + 1);
}

// A browser's own install folder cannot host a web view.
bool is_browser_install_folder(std::wstring_view folder) {
    std::wstring lower = ascii_lower(folder);
    std::replace(lower.begin(), lower.end(), L'/', L'\\');
    // With a closing separator the search matches whole folder names: "C:\Edge\Application" and
    // folders below it are found, "C:\Edge\Application2" is not.
    if (lower.empty() || lower.back() != L'\\') {
        lower += L'\\';
    }
    return lower.find(L"\\edge\\application\\") != std::wstring::npos;
}

// Four dot-separated decimal numbers; none for anything else.
std::optional<std::array<std::uint32_t, 4>> parse_runtime_version(std::wstring_view text) {
    std::array<std::uint32_t, 4> parts{};
    std::size_t index = 0;
    std::size_t start = 0;
    while (true) {
        auto dot = text.find(L'.', start);
        auto part = text.substr(start, dot == std::wstring_view::npos ? text.npos : dot - start);
        // Checked before anything is stored: a fifth part would be written past the array, and
        // nine digits reach at most 999999999, which fits 32 bits, so the sum below cannot
        // overflow.
        if (index == parts.size() || part.empty() || part.size() > 9) {
            return std::nullopt;
        }
        std::uint32_t value = 0;
        for (wchar_t c : part) {
            if (c < L'0' || c > L'9') {
                return std::nullopt;
            }
            value = value * 10 + static_cast<std::uint32_t>(c - L'0');
        }
        parts[index++] = value;
        if (dot == std::wstring_view::npos) {
            break;
        }
        start = dot + 1;
    }
    // Reached with fewer than four parts, as in "100.0".
    if (index != parts.size()) {
        return std::nullopt;
    }
    return parts;
}

bool is_usable_version(std::wstring_view text) {
    auto version = parse_runtime_version(text);
    return version && *version >= kOldestUsableVersion;
}

// Looks up one override at a time. It keeps a view of the program's file name and references to
// the environment and registry, so the request and both views must outlive it.
class OverrideReader {
  public:
    OverrideReader(const RuntimeRequest& request, const EnvironmentView& environment,
                   const RegistryView& registry)
        : program_name_(file_name(request.executable_path)),
          environment_(environment),
          registry_(registry) {}

    // The environment variable when set and not empty, else the policy value: machine policy
    // before user policy, and in each the program's own value before the one for all programs.
    std::optional<std::wstring> read(std::wstring_view variable, std::wstring_view policy_name,
                                     bool wildcard_allowed = true) const {
        if (auto value = environment_.variable(variable); value && !value->empty()) {
            return value;
        }
        std::wstring key = std::wstring(kPolicyKey) + std::wstring(policy_name);
        for (auto root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
            std::vector<std::wstring_view> names;
            if (!program_name_.empty()) {
                names.push_back(program_name_);
            }
            if (wildcard_allowed) {
                names.push_back(L"*");
            }
            for (auto name : names) {
                auto value = registry_.string_value(root, RegistryBitness::native, key, name);
                // An empty value counts as not set, and the search goes on to the next name or
                // root.
                if (value && !value->empty()) {
                    return value;
                }
            }
        }
        return std::nullopt;
    }

  private:
    std::wstring_view program_name_;
    const EnvironmentView& environment_;
    const RegistryView& registry_;
};

// "0,2": comma-separated channel numbers (stable 0, beta 1, dev 2, canary 3); an entry that is
// not one of them counts as stable.
ReleaseChannels parse_release_channels(std::wstring_view text) {
    // Starts with no channel, so the text alone decides the set. "0,2" gives stable and dev.
    ReleaseChannels channels{0};
    std::size_t start = 0;
    // The start may equal the size so that an empty last entry is still read: "1," gives beta and,
    // for the empty entry, stable.
    while (start <= text.size()) {
        auto comma = text.find(L',', start);
        auto entry = trim(text.substr(start, comma == text.npos ? text.npos : comma - start));
        std::uint32_t bit = ReleaseChannels::stable;
        if (entry.size() == 1 && entry[0] >= L'0' && entry[0] <= L'3') {
            bit = channel_bit(kMostStableFirst[static_cast<std::size_t>(entry[0] - L'0')]);
        }
        channels.bits |= bit;
        if (comma == text.npos) {
            break;
        }
        start = comma + 1;
    }
    return channels;
}

// The first override that is set decides, even when its value is not 1; the older switch and then
// the request's own choice count only when those before them are absent.
ChannelSearchKind search_kind(const RuntimeRequest& request, const OverrideReader& overrides) {
    if (auto kind = overrides.read(kChannelSearchKindVariable, L"ChannelSearchKind")) {
        return trim(*kind) == L"1" ? ChannelSearchKind::least_stable
                                   : ChannelSearchKind::most_stable;
    }
    // The older switch: 1 reverses the order, anything else keeps it.
    if (auto preference = overrides.read(kChannelPreferenceVariable, L"ReleaseChannelPreference")) {
        return trim(*preference) == L"1" ? ChannelSearchKind::least_stable
                                         : ChannelSearchKind::most_stable;
    }
    return request.channel_search_kind.value_or(ChannelSearchKind::most_stable);
}

std::optional<FoundRuntime> fixed_version_runtime(std::wstring_view folder,
                                                  const RuntimeRequest& request,
                                                  const FileSystemView& files) {
    // A relative folder is resolved against the program's own folder, not the current directory,
    // so the result does not depend on where the program was started.
    std::wstring absolute = is_absolute(folder)
                                ? std::wstring(folder)
                                : join_path(parent_folder(request.executable_path), folder);
    FoundRuntime runtime;
    runtime.kind = RuntimeKind::fixed_version;
    runtime.client_library = join_path(absolute, kClientLibrary);
    if (!files.file_exists(runtime.client_library)) {
        return std::nullopt;
    }
    // The version comes from the library itself because the folder may have any name. It is not
    // compared with kOldestUsableVersion.
    auto version = files.product_version(runtime.client_library);
    if (!version || version->empty()) {
        return std::nullopt;
    }
    runtime.version = *version;
    return runtime;
}

// The install record of one channel holds the runtime's version folder, whose name is the
// version.
std::optional<FoundRuntime> installed_runtime(ReleaseChannel channel, RegistryRoot root,
                                              const RegistryView& registry,
                                              const FileSystemView& files) {
    std::wstring key = std::wstring(kClientStateKey) + std::wstring(release_channel_guid(channel));
    auto folder = registry.string_value(root, RegistryBitness::wow64_32, key, L"EBWebView");
    if (!folder) {
        return std::nullopt;
    }
    std::wstring_view path = *folder;
    // With a closing separator left on, file_name would return an empty name and the record would
    // be rejected. The path is a view into the folder string, which must stay alive until the end.
    while (!path.empty() && is_separator(path.back())) {
        path.remove_suffix(1);
    }
    auto version = file_name(path);
    if (!is_usable_version(version)) {
        return std::nullopt;
    }
    FoundRuntime runtime;
    runtime.kind = RuntimeKind::installed;
    runtime.channel = channel;
    runtime.version = std::wstring(version);
    runtime.client_library = join_path(path, kClientLibrary);
    if (!files.file_exists(runtime.client_library)) {
        return std::nullopt;  // a stale record of an uninstalled or unreadable runtime
    }
    return runtime;
}

}  // namespace

bool ReleaseChannels::contains(ReleaseChannel channel) const {
    return (bits & channel_bit(channel)) != 0;
}

std::wstring_view release_channel_guid(ReleaseChannel channel) {
    switch (channel) {
        case ReleaseChannel::stable:
            return L"{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}";
        case ReleaseChannel::beta:
            return L"{2CD8A007-E189-409D-A2C8-9AF4EF3C72AA}";
        case ReleaseChannel::dev:
            return L"{0D50BFEC-CD6A-4F9A-964C-C7416E3ACB10}";
        case ReleaseChannel::canary:
            return L"{65C35B14-6C1D-4122-AC46-7148CC9D6497}";
    }
    return {};
}

std::wstring FoundRuntime::version_text() const {
    switch (channel.value_or(ReleaseChannel::stable)) {
        case ReleaseChannel::stable:
            return version;
        case ReleaseChannel::beta:
            return version + L" beta";
        case ReleaseChannel::dev:
            return version + L" dev";
        case ReleaseChannel::canary:
            return version + L" canary";
    }
    return version;
}

RuntimeDiscovery discover_runtime(const RuntimeRequest& request, const EnvironmentView& environment,
                                  const RegistryView& registry, const FileSystemView& files) {
    OverrideReader overrides(request, environment, registry);
    // Wildcards are off here: a user data folder set by policy for all programs is ignored, and
    // only one under this program's name counts.
    std::wstring user_data_folder =
        overrides.read(kUserDataFolderVariable, L"UserDataFolder", false)
            .value_or(request.user_data_folder);

    std::wstring browser_folder = overrides.read(kBrowserFolderVariable, L"BrowserExecutableFolder")
                                      .value_or(request.browser_executable_folder);
    // A given folder is final: when it holds no usable runtime the search fails and does not fall
    // back to an installed one.
    if (!browser_folder.empty()) {
        if (is_browser_install_folder(browser_folder)) {
            return DiscoveryFailure::browser_folder_not_supported;
        }
        auto runtime = fixed_version_runtime(browser_folder, request, files);
        if (!runtime) {
            return DiscoveryFailure::runtime_not_found;
        }
        runtime->user_data_folder = std::move(user_data_folder);
        return *std::move(runtime);
    }

    ReleaseChannels channels = request.release_channels.value_or(ReleaseChannels{});
    // An override replaces the request's channels; the two sets are not merged.
    if (auto text = overrides.read(kReleaseChannelsVariable, L"ReleaseChannels")) {
        channels = parse_release_channels(*text);
    }
    auto order = kMostStableFirst;
    if (search_kind(request, overrides) == ChannelSearchKind::least_stable) {
        std::reverse(order.begin(), order.end());
    }
    for (auto channel : order) {
        if (!channels.contains(channel)) {
            continue;
        }
        // The roots are the inner loop, so channel order outranks install scope: with the most
        // stable first, a stable runtime of the current user wins over a machine-wide beta.
        for (auto root : {RegistryRoot::local_machine, RegistryRoot::current_user}) {
            if (auto runtime = installed_runtime(channel, root, registry, files)) {
                // Moving the folder inside the loop is sound only because the function returns at
                // once; a later round would find it empty.
                runtime->user_data_folder = std::move(user_data_folder);
                return *std::move(runtime);
            }
        }
    }
    return DiscoveryFailure::runtime_not_found;
}

}  // namespace quivo
