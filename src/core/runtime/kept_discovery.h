// Runtime discovery done once for several requests: the start-up probe finds the runtime, and the
// environment's creation right after it takes the same one instead of reading the registry and
// the client library's version record again (a few milliseconds under Wine). What is kept is used
// again while everything but the user data folder is the same: the caller's browser folder,
// program and channel options, and the runtime variables of the environment. Policy values in the
// registry are read when the runtime is found, not again for the kept one. Only a found runtime is
// kept: after a failure the next request looks again.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "core/runtime/runtime_discovery.h"

namespace quivo {

class KeptDiscovery {
  public:
    RuntimeDiscovery discover(const RuntimeRequest& request, const EnvironmentView& environment,
                              const RegistryView& registry, const FileSystemView& files);

  private:
    // What discovery reads besides the registry and the files, the user data folder left out;
    // channel options the caller left out as the defaults discovery takes for them.
    struct Inputs {
        std::wstring browser_executable_folder;
        std::wstring executable_path;
        ReleaseChannels release_channels;
        ChannelSearchKind channel_search_kind;
        std::array<std::optional<std::wstring>, 5> variables;
        bool operator==(const Inputs&) const = default;
    };
    static Inputs inputs_of(const RuntimeRequest& request, const EnvironmentView& environment);

    std::optional<Inputs> inputs_;
    // Its user data folder is the overrides' only: empty when none names one.
    FoundRuntime found_;
};

}  // namespace quivo
