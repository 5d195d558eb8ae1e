// The shell-side cost of one page-bridge call on the HTTP transport: key, reading the call,
// origin, permission, dispatch to a trivial operation (an event nobody listens to) and the
// answer. For a small call in nanoseconds, and for a 1 MiB JSON payload against a bare parse of
// the same bytes with the same JSON library (goal: at most 1.2x, no extra copies).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <nlohmann/json.hpp>

#include "bench_bridge.h"
#include "core/bridge/bridge_dispatcher.h"
#include "core/config/product_identity.h"
#include "figure_reporter.h"

namespace {

using namespace quivo;
using bench::FigureReporter;

using bench::Bridge;
using bench::kLocalCaller;
const std::string& kKey = bench::kBridgeKey;

HttpRequest emit_request(const std::string& body) {
    HttpRequest request{"POST",
                        std::string(kBridgeWord) + "://localhost/event%3Aemit",
                        {{"origin", "http://" + std::string(kContentWord) + ".localhost"},
                         {"content-type", "application/json"},
                         {"quivo-callback", "1234567"},
                         {"quivo-error", "7654321"},
                         {"quivo-key", kKey},
                         {"quivo-length", std::to_string(body.size())},
                         {"quivo-call", "1"}},
                        {}};
    request.body.assign(body.begin(), body.end());
    return request;
}

// Every call has an id of its own, as the client's are: the shell runs an id once.
void next_id(HttpRequest& request, std::uint64_t& id) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(++id));
    request.headers.back().second = hex;
}

// About 1 MiB of JSON: an event whose payload is a list of records.
std::string megabyte_body() {
    std::string body = "{\"event\":\"bulk\",\"payload\":[";
    for (int i = 0; body.size() < (1u << 20) - 64; ++i) {
        if (i > 0) {
            body += ',';
        }
        body += "{\"id\":" + std::to_string(i) + ",\"name\":\"item " + std::to_string(i) +
                "\",\"ok\":true,\"x\":1.5}";
    }
    return body + "]}";
}

void BM_SmallCall(benchmark::State& state) {
    Bridge bridge;
    HttpRequest request = emit_request("{\"event\":\"ping\",\"payload\":{\"n\":1}}");
    std::uint64_t id = 0;
    for (auto _ : state) {
        next_id(request, id);
        HttpAnswer answer = bridge.dispatcher->answer_http(request, kLocalCaller);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_SmallCall);

void BM_MegabyteCall(benchmark::State& state) {
    Bridge bridge;
    HttpRequest request = emit_request(megabyte_body());
    std::uint64_t id = 0;
    for (auto _ : state) {
        next_id(request, id);
        HttpAnswer answer = bridge.dispatcher->answer_http(request, kLocalCaller);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_MegabyteCall);

// The same bytes parsed by the same library with the same checks, and nothing else.
void BM_MegabyteBareParse(benchmark::State& state) {
    const HttpRequest request = emit_request(megabyte_body());
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    for (auto _ : state) {
        rapidjson::Document parsed;
        parsed.Parse<kFlags>(reinterpret_cast<const char*>(request.body.data()),
                             request.body.size());
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_MegabyteBareParse);

// The other library considered, for the record.
void BM_MegabyteParseOtherLibrary(benchmark::State& state) {
    const HttpRequest request = emit_request(megabyte_body());
    for (auto _ : state) {
        auto parsed =
            nlohmann::json::parse(request.body.begin(), request.body.end(), nullptr, false);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_MegabyteParseOtherLibrary);

}  // namespace

int main(int argc, char** argv) {
    FigureReporter reporter;
    bench::run_interleaved(argc, argv, reporter);

    const double small = reporter.nanoseconds("BM_SmallCall");
    const double call = reporter.nanoseconds("BM_MegabyteCall");
    const double bare = reporter.nanoseconds("BM_MegabyteBareParse");
    if (small > 0) {
        std::printf("page bridge: one small call, shell side = %.0f ns\n", small);
    }
    if (call > 0 && bare > 0) {
        std::printf("page bridge: 1 MiB JSON call / bare parse = %.3fx (goal <= 1.2x)\n",
                    call / bare);
    }
    if (const double other = reporter.nanoseconds("BM_MegabyteParseOtherLibrary");
        other > 0 && bare > 0) {
        std::printf("page bridge: 1 MiB parse, nlohmann-json / RapidJSON = %.2fx\n", other / bare);
    }
    return 0;
}
