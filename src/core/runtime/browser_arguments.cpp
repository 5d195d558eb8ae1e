/*
 * Builds one argument string, either the configured text alone or the defaults with each option
 * appended after a leading space.
 */
#include "core/runtime/browser_arguments.h"

namespace quivo {

std::string compose_browser_arguments(const std::optional<std::string>& configured,
                                      bool autoplay_without_gesture,
                                      const std::optional<ProxySetting>& proxy) {
    // The test is for presence, not content: a configured empty string also replaces the defaults,
    // the autoplay policy and the proxy.
    if (configured) {
        return *configured;
    }
    std::string arguments = kDisabledBrowserFeatures;
    if (autoplay_without_gesture) {
        arguments += " --autoplay-policy=no-user-gesture-required";
    }
    if (proxy) {
        arguments += proxy->kind == ProxySetting::Kind::socks5 ? " --proxy-server=socks5://"
                                                               : " --proxy-server=http://";
        arguments += proxy->host;
        arguments += ':';
        arguments += std::to_string(proxy->port);
    }
    return arguments;
}

}  // namespace quivo
