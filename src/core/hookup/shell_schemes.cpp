/*
 * Copies the window's and the configuration's values into content settings, and builds the router
 * that sends each scheme's requests to its handler. The content scheme is added without its
 * request body, while the call scheme is added with body reading on, an optional head step and a
 * bound on its address length.
 */
#include "core/hookup/shell_schemes.h"

#include <memory>
#include <string>
#include <utility>

#include "core/config/product_identity.h"

namespace quivo {

ContentSettings shell_content_settings(const ShellConfig& config, const WindowEntry& entry) {
    ContentSettings settings;
    settings.content_scheme = std::string(kContentWord);
    settings.secure_form = entry.use_https_scheme;
    settings.extra_response_headers.assign(config.security.extra_response_headers.begin(),
                                           config.security.extra_response_headers.end());
    settings.content_security_policy = config.security.content_security_policy;
    return settings;
}

HostRouter shell_host_router(ContentHandler content, bool secure_form, SchemeHandler bridge_calls,
                             SchemeHeadHandler bridge_heads) {
    HostRouter router(secure_form);
    // The handler is shared, so copies of the lambda below use one content handler, which lives as
    // long as the last of them.
    auto handler = std::make_shared<const ContentHandler>(std::move(content));
    // The content handler never looks at a body: it is not read.
    router.add(
        std::string(kContentWord),
        [handler](const HttpRequest& request) { return handler->answer(request); },
        RequestBodyUse::ignored);
    // A percent-encoded character takes three, so the bound leaves room for the longest call name
    // written wholly in escapes.
    const std::size_t call_address_bound = scheme_address_prefix(kBridgeWord, secure_form).size() +
                                           std::string_view("localhost/").size() +
                                           3 * kLongestCallName + 1;
    router.add(std::string(kBridgeWord), std::move(bridge_calls), RequestBodyUse::read,
               std::move(bridge_heads), call_address_bound);
    return router;
}

}  // namespace quivo
