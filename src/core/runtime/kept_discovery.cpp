/*
 * Wraps discover_runtime with a one-entry memory. discover() reduces a request and the environment
 * to comparable inputs, and either answers from the kept runtime or searches again and replaces
 * it. The user data folder stays out of the comparison and is filled in per answer.
 */
#include "core/runtime/kept_discovery.h"

#include <utility>

namespace quivo {
namespace {

// The found runtime for a request: the overrides' user data folder, else the request's.
FoundRuntime for_request(FoundRuntime runtime, const RuntimeRequest& request) {
    if (runtime.user_data_folder.empty()) {
        runtime.user_data_folder = request.user_data_folder;
    }
    return runtime;
}

}  // namespace

KeptDiscovery::Inputs KeptDiscovery::inputs_of(const RuntimeRequest& request,
                                               const EnvironmentView& environment) {
    using namespace runtime_overrides;
    // Omitted channel options become their defaults here, so a request that leaves them out
    // matches one that spells the defaults out.
    return {request.browser_executable_folder,
            request.executable_path,
            request.release_channels.value_or(ReleaseChannels{}),
            request.channel_search_kind.value_or(ChannelSearchKind::most_stable),
            {environment.variable(kBrowserFolderVariable),
             environment.variable(kUserDataFolderVariable),
             environment.variable(kReleaseChannelsVariable),
             environment.variable(kChannelSearchKindVariable),
             environment.variable(kChannelPreferenceVariable)}};
}

RuntimeDiscovery KeptDiscovery::discover(const RuntimeRequest& request,
                                         const EnvironmentView& environment,
                                         const RegistryView& registry,
                                         const FileSystemView& files) {
    Inputs inputs = inputs_of(request, environment);
    if (inputs_ == inputs) {
        return for_request(found_, request);
    }
    // Cleared before the search, so that a failure leaves nothing kept; found_ counts only while
    // inputs_ is set.
    inputs_.reset();
    RuntimeRequest without_data_folder = request;
    // Without this, the first request's folder would be kept in found_ and, being non-empty, would
    // win over a later request's own folder.
    without_data_folder.user_data_folder.clear();
    RuntimeDiscovery found = discover_runtime(without_data_folder, environment, registry, files);
    if (const auto* runtime = std::get_if<FoundRuntime>(&found)) {
        found_ = *runtime;
        inputs_ = std::move(inputs);
        return for_request(found_, request);
    }
    return found;
}

}  // namespace quivo
