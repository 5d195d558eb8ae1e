#include "core/shell_schemes.h"

#include <string>

#include "core/product_identity.h"
#include "core/unavailable_bridge.h"

namespace quivo {

SchemeRouter shell_scheme_router(const ContentHandler& content, bool secure_form) {
    SchemeRouter router(secure_form);
    router.add(std::string(kContentScheme),
               [&content](const HttpRequest& request) { return content.answer(request); });
    router.add(std::string(kBridgeScheme), unavailable_bridge_answer);
    return router;
}

}  // namespace quivo
