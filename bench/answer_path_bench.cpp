// The cost of answering the landing page inside the web view: finding the scheme, building the
// request, the content handler and the conversion for the runtime, against the one Brotli
// decode of the same stored bytes that the answer cannot avoid. Prints the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/content_handler.h"
#include "core/embedded_content.h"
#include "core/embedded_file_table.h"
#include "core/shell_schemes.h"

namespace {

using namespace quivo;

const EmbeddedFile& landing_page_file() {
    const EmbeddedFile* file = embedded_content().find("/index.html");
    if (file == nullptr) {
        std::fprintf(stderr, "the embedded table has no /index.html\n");
        std::abort();
    }
    return *file;
}

// The request as the web view's runtime raises it for the first page.
HttpRequest first_page_request() {
    return HttpRequest{"GET",
                       "http://quivo.localhost/",
                       {{"Accept",
                         "text/html,application/xhtml+xml,application/xml;q=0.9,image/avif,"
                         "image/webp,image/apng,*/*;q=0.8"},
                        {"Upgrade-Insecure-Requests", "1"},
                        {"User-Agent",
                         "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, "
                         "like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0"},
                        {"sec-ch-ua-platform", "\"Windows\""}},
                       {}};
}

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
        request.address = "quivo://localhost/";
        HttpAnswer answer = content.answer(request);
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_ContentHandlerOnly);

void BM_AnswerPath(benchmark::State& state) {
    const ContentHandler content(embedded_content(), ContentSettings{});
    const SchemeRouter router = shell_scheme_router(content, false);
    for (auto _ : state) {
        HttpRequest request = first_page_request();
        const SchemeRouter::Scheme* scheme = router.scheme_for(request.address);
        WebResourceAnswer answer = router.answer(*scheme, std::move(request));
        benchmark::DoNotOptimize(answer);
    }
}
BENCHMARK(BM_AnswerPath);

// Keeps each benchmark's CPU time per iteration (steadier than wall time on a shared machine) to
// print the ratio after the table.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // With repetitions the median stands for the benchmark, otherwise its one run.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single =
                run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians_.contains(name);
            if (median || single) {
                nanoseconds_[name] =
                    run.GetAdjustedCPUTime() * (run.time_unit == benchmark::kMicrosecond ? 1e3 : 1);
            }
            if (median) {
                medians_.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    const std::map<std::string, double>& nanoseconds() const { return nanoseconds_; }

  private:
    std::map<std::string, double> nanoseconds_;
    std::set<std::string> medians_;
};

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
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto& times = reporter.nanoseconds();
    const auto bare = times.find("BM_BareDecode");
    if (bare == times.end() || bare->second <= 0) {
        return 0;
    }
    const auto ratio_line = [&](const char* name, const char* text, const char* goal) {
        const auto found = times.find(name);
        if (found != times.end()) {
            std::printf("landing page: %s / bare Brotli decode = %.3fx%s\n", text,
                        found->second / bare->second, goal);
        }
    };
    ratio_line("BM_AnswerPath", "whole answer path", " (goal <= 1.15x)");
    ratio_line("BM_ContentHandlerOnly", "content handler alone", "");
    return 0;
}
