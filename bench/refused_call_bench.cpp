// What a refused 64 MiB call costs the UI thread, on each transport: the time of the shell's
// decision and the peak memory it adds beyond the input, against the input's size (goal: under
// 50 ms, and at most 0.5x the input). On the HTTP transport the body stays in the runtime's
// stream: the decision is made from the head. On the message transport the runtime hands over
// the text as UTF-16; the shell converts only its head (kMaxPostedHeadBytes) before deciding,
// as src/win/hookup/web_message_reception.cpp does, so what is measured here is the decision on
// that head and on the whole text as answer_posted sees it.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_bridge.h"
#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/bridge_names.h"
#include "core/config/product_identity.h"

namespace {

using namespace quivo;

constexpr std::size_t kInput = 64u << 20;
using bench::Bridge;
const BridgeCaller& kMain = bench::kLocalCaller;
const std::string& kKey = bench::kBridgeKey;

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs `decide` once, after the input exists; prints the time and the peak memory it added.
template <class Decide>
void measure(const char* what, Decide&& decide) {
    const long before = peak_kib();
    const auto start = std::chrono::steady_clock::now();
    const bool answered = decide();
    const auto took =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
    const double added = static_cast<double>(peak_kib() - before) * 1024.0;
    std::printf(
        "refused 64 MiB call, %s: %s in %.3f ms, peak memory added %.1f MiB = %.3fx the "
        "input (goal < 50 ms, <= 0.5x)\n",
        what, answered ? "answered" : "dropped", took.count(), added / (1 << 20), added / kInput);
}

HttpRequest head(std::string origin, bool keyed) {
    HttpRequest request{"POST",
                        std::string(kBridgeWord) + "://localhost/event%3Aemit",
                        {{"origin", std::move(origin)},
                         {"content-type", "application/json"},
                         {"quivo-callback", "1"},
                         {"quivo-error", "2"},
                         {"quivo-length", std::to_string(kInput)},
                         {"quivo-call", "1"}},
                        {}};
    if (keyed) {
        request.headers.emplace_back("quivo-key", kKey);
    }
    return request;
}

// A posted call of `kInput` bytes: its head, then a payload of a long string.
std::string posted(const std::string& key) {
    std::string text = "{\"key\":\"" + key +
                       "\",\"cmd\":\"event:emit\",\"callback\":1,\"error\":2,\"call\":\"1\","
                       "\"payload\":{\"event\":\"a\",\"payload\":\"";
    text.resize(kInput - 3, 'x');
    return text + "\"}}";
}

}  // namespace

int main() {
    const std::string local = "http://" + std::string(kContentWord) + ".localhost";
    const std::string remote = "https://quivo.korvanex.io";
    {
        // The body would stay in the runtime's stream; here it is attached, untouched.
        Bridge bridge;
        HttpRequest keyless = head(local, false);
        keyless.body.assign(kInput, 'x');
        measure("HTTP, no key",
                [&] { return !bridge.dispatcher->answer_http(keyless, kMain).withheld; });
        HttpRequest from_remote = head(remote, true);
        from_remote.body = std::move(keyless.body);
        measure("HTTP, remote page",
                [&] { return !bridge.dispatcher->answer_http(from_remote, kMain).withheld; });
    }
    {
        Bridge bridge;
        const std::string keyless = posted("guessed-key-00000000");
        measure("message, wrong key (head as converted)", [&] {
            return bridge.dispatcher->accepts_posts_from(local + "/", kMain) &&
                   bridge.dispatcher->accepts_posted_head(
                       std::string_view(keyless).substr(0, kMaxPostedHeadBytes));
        });
        measure("message, wrong key (whole text)", [&] {
            return bridge.dispatcher->answer_posted(keyless, local + "/", kMain).has_value();
        });
        const std::string keyed = posted(kKey);
        measure("message, remote page (text not read)", [&] {
            return bridge.dispatcher->accepts_posts_from(remote + "/", kMain) &&
                   bridge.dispatcher->answer_posted(keyed, remote + "/", kMain).has_value();
        });
        measure("message, other window", [&] {
            return bridge.dispatcher->answer_posted(keyed, local + "/", {"settings", "settings", 1})
                .has_value();
        });
        std::printf("payloads read by the refused calls: %zu\n",
                    bridge.dispatcher->payloads_read());
    }
    return 0;
}
