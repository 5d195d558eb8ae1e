#include "core/hookup/shell_schemes.h"

#include <memory>
#include <string>
#include <utility>

#include "core/config/product_identity.h"

namespace quivo {

ContentSettings shell_content_settings(const ShellConfig& config, const WindowEntry& entry) {
    ContentSettings settings;
    settings.content_scheme = std::string(kContentScheme);
    settings.secure_form = entry.use_https_scheme;
    settings.extra_response_headers.assign(config.security.extra_response_headers.begin(),
                                           config.security.extra_response_headers.end());
    settings.content_security_policy = config.security.content_security_policy;
    return settings;
}

SchemeRouter shell_scheme_router(ContentHandler content, bool secure_form,
                                 SchemeHandler bridge_calls, SchemeHeadHandler bridge_heads,
                                 SchemeBodyBound bridge_bodies) {
    SchemeRouter router(secure_form);
    auto handler = std::make_shared<const ContentHandler>(std::move(content));
    // The content handler never looks at a body: it is not read.
    router.add(
        std::string(kContentScheme),
        [handler](const HttpRequest& request) { return handler->answer(request); },
        RequestBodyUse::ignored);
    router.add(std::string(kBridgeScheme), std::move(bridge_calls), RequestBodyUse::read,
               std::move(bridge_heads), std::move(bridge_bodies));
    return router;
}

}  // namespace quivo
