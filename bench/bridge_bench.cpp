// The shell-side cost of one page-bridge call on the HTTP transport: key, reading the call,
// origin, permission, dispatch to a trivial operation (an event nobody listens to) and the
// answer. For a small call in nanoseconds and against a bare parse of its payload, on the path the
// shell's interception takes (the router's head step, then the body step, the answer converted
// for the runtime; goal: at most 3x) and in the dispatcher alone; and for a 1 MiB JSON payload
// against a bare parse of the same bytes with the same JSON library (goal: at most 1.2x, no extra
// copies).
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
#include "shell_call_path.h"
#include "small_call.h"

namespace {

using namespace quivo;
using bench::FigureReporter;

using bench::Bridge;
using bench::emit_request;
using bench::kLocalCaller;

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
    HttpRequest request = emit_request(bench::kSmallCallBody);
    std::uint64_t id = 0;
    for (auto _ : state) {
        bench::next_call_id(request, id);
        HttpAnswer answer = bridge.dispatcher->answer_http(request, kLocalCaller);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_SmallCall);

// The same call as the web view's interception answers it.
void BM_SmallShellCall(benchmark::State& state) {
    const bench::ShellCallPath shell;
    HttpRequest request = bench::intercepted_emit_request(bench::kSmallCallBody);
    std::uint64_t id = 0;
    for (auto _ : state) {
        bench::next_call_id(request, id);
        request.address = bench::kEmitAddress;  // the head step rewrote it in place
        WebResourceAnswer answer = shell.answer(request);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_SmallShellCall);

// A call's payload parsed by the same library with the same checks, and nothing else.
void time_bare_parse(benchmark::State& state, const std::string& body) {
    const HttpRequest request = emit_request(body);
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    for (auto _ : state) {
        rapidjson::Document parsed;
        parsed.Parse<kFlags>(reinterpret_cast<const char*>(request.body.data()),
                             request.body.size());
        benchmark::DoNotOptimize(parsed);
    }
}

// The small call's payload parsed alone.
void BM_SmallBareParse(benchmark::State& state) {
    time_bare_parse(state, std::string(bench::kSmallCallBody));
}
BENCHMARK(BM_SmallBareParse);

void BM_MegabyteCall(benchmark::State& state) {
    Bridge bridge;
    HttpRequest request = emit_request(megabyte_body());
    std::uint64_t id = 0;
    for (auto _ : state) {
        bench::next_call_id(request, id);
        HttpAnswer answer = bridge.dispatcher->answer_http(request, kLocalCaller);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_MegabyteCall);

// The megabyte call's payload parsed alone.
void BM_MegabyteBareParse(benchmark::State& state) {
    time_bare_parse(state, megabyte_body());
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
    const double small_shell = reporter.nanoseconds("BM_SmallShellCall");
    const double call = reporter.nanoseconds("BM_MegabyteCall");
    const double bare = reporter.nanoseconds("BM_MegabyteBareParse");
    const double small_parse = reporter.nanoseconds("BM_SmallBareParse");
    if (small > 0) {
        std::printf("page bridge: one small call, shell side = %.0f ns\n", small);
    }
    if (small_shell > 0 && small_parse > 0) {
        std::printf(
            "page bridge: one small call on the shell's path / bare parse of its payload = %.2fx "
            "(goal <= 3x)\n",
            small_shell / small_parse);
    }
    if (small > 0 && small_parse > 0) {
        std::printf(
            "page bridge: one small call, the dispatcher alone / bare parse of its payload = "
            "%.2fx\n",
            small / small_parse);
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
