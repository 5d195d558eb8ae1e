// One small page-bridge call on the HTTP transport and the bare parse of its payload, each run a
// given number of times and nothing else, for an instruction counter (see answer_path_instructions
// for why counts and not times): the call on the shell's path (shell-call: the router's head step,
// then the body step, the answer converted for the runtime, as the web view's interception takes
// it) and in the dispatcher alone (small-call). scripts/bench-instructions.sh runs one step per
// process and prints the counts per call and their ratios.
// Usage: bridge_call_instructions shell-call|small-call|bare-parse <iterations>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

#include "bench_bridge.h"
#include "shell_call_path.h"
#include "small_call.h"

namespace {

using namespace quivo;

volatile std::size_t observed = 0;

void small_call_step(bench::Bridge& bridge, HttpRequest& request, std::uint64_t& id) {
    bench::next_call_id(request, id);
    const HttpAnswer answer = bridge.dispatcher->answer_http(request, bench::kLocalCaller);
    observed = answer.body.size();
}

void shell_call_step(const bench::ShellCallPath& shell, HttpRequest& request, std::uint64_t& id) {
    bench::next_call_id(request, id);
    request.address = bench::kEmitAddress;
    const WebResourceAnswer answer = shell.answer(request);
    observed = answer.body.size();
}

void bare_parse_step(const HttpRequest& request) {
    constexpr unsigned kFlags =
        rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
    rapidjson::Document parsed;
    parsed.Parse<kFlags>(reinterpret_cast<const char*>(request.body.data()), request.body.size());
    observed = parsed.MemberCount();
}

// The counter is switched on inside these two only (callgrind's --toggle-collect).
[[gnu::noinline]] void count_small_call(long iterations, bench::Bridge& bridge,
                                        HttpRequest& request, std::uint64_t& id) {
    for (long i = 0; i < iterations; ++i) {
        small_call_step(bridge, request, id);
    }
}

[[gnu::noinline]] void count_shell_call(long iterations, const bench::ShellCallPath& shell,
                                        HttpRequest& request, std::uint64_t& id) {
    for (long i = 0; i < iterations; ++i) {
        shell_call_step(shell, request, id);
    }
}

[[gnu::noinline]] void count_bare_parse(long iterations, const HttpRequest& request) {
    for (long i = 0; i < iterations; ++i) {
        bare_parse_step(request);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long iterations = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (iterations <= 0) {
        std::fprintf(
            stderr,
            "usage: bridge_call_instructions shell-call|small-call|bare-parse <iterations>\n");
        return 2;
    }
    const std::string_view step = argv[1];
    bench::Bridge bridge;
    HttpRequest request = bench::emit_request(bench::kSmallCallBody);
    std::uint64_t id = 0;
    if (step == "small-call") {
        small_call_step(bridge, request, id);
        count_small_call(iterations, bridge, request, id);
    } else if (step == "shell-call") {
        const bench::ShellCallPath shell;
        HttpRequest intercepted = bench::intercepted_emit_request(bench::kSmallCallBody);
        shell_call_step(shell, intercepted, id);
        count_shell_call(iterations, shell, intercepted, id);
    } else if (step == "bare-parse") {
        bare_parse_step(request);
        count_bare_parse(iterations, request);
    } else {
        std::fprintf(stderr, "unknown step: %s\n", argv[1]);
        return 2;
    }
    return 0;
}
