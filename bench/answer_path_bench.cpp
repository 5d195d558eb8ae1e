// The cost of answering the landing page inside the web view: finding the scheme, building the
// request, the content handler and the conversion for the runtime, against the one Brotli
// decode of the same stored bytes that the answer cannot avoid. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <utility>

#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/shell_schemes.h"
#include "figure_reporter.h"
#include "landing_page.h"
#include "landing_page_decode.h"

namespace {

using namespace quivo;
using bench::FigureReporter;
using bench::first_page_request;

void BM_BareDecode(benchmark::State& state) {
    bench::time_landing_page_decode(state);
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
    const HostRouter router =
        shell_host_router(content, false, [](const HttpRequest&) { return HttpAnswer{}; });
    for (auto _ : state) {
        HttpRequest request = first_page_request();
        const HostRouter::Scheme* scheme = router.scheme_for(request.address);
        WebResourceAnswer answer = router.answer(*scheme, std::move(request));
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_AnswerPath);

}  // namespace

int main(int argc, char** argv) {
    FigureReporter reporter;
    bench::run_interleaved(argc, argv, reporter);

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
