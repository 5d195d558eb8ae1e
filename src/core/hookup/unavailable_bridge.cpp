/*
 * Refuses a bridge call, with status and text both chosen by one test of the request's method.
 */
#include "core/hookup/unavailable_bridge.h"

#include <string_view>

namespace quivo {

HttpAnswer unavailable_bridge_answer(const HttpRequest& request) {
    // The comparison is case-sensitive: "post" gets 405. A preflight OPTIONS gets 501 like the
    // call itself.
    const bool call_method = request.method == "POST" || request.method == "OPTIONS";
    const std::string_view text =
        call_method ? "the page bridge is not available" : "only POST and OPTIONS are allowed";
    HttpAnswer answer;
    answer.status = call_method ? 501 : 405;
    answer.headers = {{"access-control-allow-origin", "*"}, {"content-type", "text/plain"}};
    answer.body.assign(text.begin(), text.end());
    return answer;
}

}  // namespace quivo
