// The cost of answering the landing page inside the web view: finding the scheme, building the
// request, the content handler and the conversion for the runtime, against the one Brotli
// decode of the same stored bytes that the answer cannot avoid. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/shell_schemes.h"
#include "figure_reporter.h"
#include "landing_page.h"

namespace {

using namespace quivo;
using bench::FigureReporter;
using bench::first_page_request;
using bench::landing_page_file;

void BM_BareDecode(benchmark::State& state) {
    const EmbeddedFile& file = landing_page_file();
    for (auto _ : state) {
        auto decoded = decode_brotli(file.brotli, file.decoded_size);
        benchmark::DoNotOptimize(decoded);
    }
}
BENCHMARK(BM_BareDecode);

// The content handler alone, given the address already rewritten: the part of the path that is
// not the router's.
void BM_ContentHandlerOnly(benchmark::State& state) {
    const ContentHandler content(embedded_content(), ContentSettings{});
    for (auto _ : state) {
        HttpRequest request = first_page_request();
        request.address = bench::landing_page_address();
        HttpAnswer answer = content.answer(request);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_ContentHandlerOnly);

void BM_AnswerPath(benchmark::State& state) {
    const ContentHandler content(embedded_content(), ContentSettings{});
    const SchemeRouter router =
        shell_scheme_router(content, false, [](const HttpRequest&) { return HttpAnswer{}; });
    for (auto _ : state) {
        HttpRequest request = first_page_request();
        const SchemeRouter::Scheme* scheme = router.scheme_for(request.address);
        WebResourceAnswer answer = router.answer(*scheme, std::move(request));
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_AnswerPath);

}  // namespace

int main(int argc, char** argv) {
    // Repetitions of the benchmarks are interleaved, so that the load of a shared machine
    // weighs on both sides of the ratio alike; flags given on the command line come later and
    // win.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=9";
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double bare = reporter.nanoseconds("BM_BareDecode");
    if (bare <= 0) {
        return 0;
    }
    const auto ratio_line = [&](const char* name, const char* text, const char* goal) {
        const double measured = reporter.nanoseconds(name);
        if (measured > 0) {
            std::printf("landing page: %s / bare Brotli decode = %.3fx%s\n", text, measured / bare,
                        goal);
        }
    };
    ratio_line("BM_AnswerPath", "whole answer path", " (goal <= 1.15x)");
    ratio_line("BM_ContentHandlerOnly", "content handler alone", "");
    return 0;
}
