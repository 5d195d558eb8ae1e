// The call the bridge benchmarks make: an event:emit on the HTTP transport from the local root,
// as the page's client sends it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "bench_bridge.h"
#include "core/content/http_exchange.h"

namespace quivo::bench {

// The payload of one small call.
inline constexpr std::string_view kSmallCallBody = R"({"event":"ping","payload":{"n":1}})";

inline HttpRequest emit_request(std::string_view body) {
    HttpRequest request{"POST",
                        std::string(kBridgeWord) + "://localhost/event%3Aemit",
                        {{"origin", "http://" + std::string(kContentWord) + ".localhost"},
                         {"content-type", "application/json"},
                         {"quivo-callback", "1234567"},
                         {"quivo-error", "7654321"},
                         {"quivo-key", kBridgeKey},
                         {"quivo-length", std::to_string(body.size())},
                         {"quivo-call", "1"}},
                        {}};
    request.body.assign(body.begin(), body.end());
    return request;
}

// Every call has an id of its own, as the client's are: the shell runs an id once.
// Written by hand: the harness's own work stays small beside the call's.
inline void next_call_id(HttpRequest& request, std::uint64_t& id) {
    std::string& text = request.headers.back().second;
    text.clear();
    ++id;
    for (int shift = 60; shift >= 0; shift -= 4) {
        const unsigned digit = (id >> shift) & 0xF;
        if (digit != 0 || !text.empty() || shift == 0) {
            text.push_back("0123456789abcdef"[digit]);
        }
    }
}

}  // namespace quivo::bench
