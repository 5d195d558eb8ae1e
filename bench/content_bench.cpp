// What serving from the embedded file table costs. The landing page's request through the
// content handler is set against libbrotli decoding the same stored bytes alone (goal: at most
// 1.10 times), and a key lookup is timed in generated tables of 10, 1,000 and 10,000 files,
// whose cost should not grow with the table. Prints both figures after the table of runs.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>
#include <brotli/encode.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/content/embedded_file_table.h"
#include "figure_reporter.h"
#include "landing_page.h"
#include "landing_page_decode.h"

namespace {

using namespace quivo;
using bench::FigureReporter;
using bench::landing_page_file;

// The baseline: libbrotli's one-call decoder into a buffer of the known size, nothing else.
void BM_LibbrotliDecodeAlone(benchmark::State& state) {
    const EmbeddedFile& file = landing_page_file();
    for (auto _ : state) {
        std::vector<std::uint8_t> decoded(file.decoded_size);
        std::size_t size = decoded.size();
        const BrotliDecoderResult result =
            BrotliDecoderDecompress(file.brotli.size(), file.brotli.data(), &size, decoded.data());
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(decoded.data());
    }
}
BENCHMARK(BM_LibbrotliDecodeAlone);

// The table's own decoding step (streaming, so that it also copes without a size hint).
void BM_TableDecode(benchmark::State& state) {
    bench::time_landing_page_decode(state);
}
BENCHMARK(BM_TableDecode);

void BM_LandingPageRequest(benchmark::State& state) {
    const ContentHandler handler(embedded_content(), ContentSettings{});
    const HttpRequest request{"GET", bench::landing_page_address(), {}, {}};
    for (auto _ : state) {
        HttpAnswer answer = handler.answer(request);
        benchmark::DoNotOptimize(answer.body.data());
    }
}
BENCHMARK(BM_LandingPageRequest);

std::vector<std::uint8_t> compress(const std::string& text) {
    std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
    std::size_t size = out.size();
    BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, BROTLI_MODE_GENERIC,
                          text.size(), reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                          out.data());
    out.resize(size);
    return out;
}

// A table of `count` small script files under plausible nested paths, and its keys in a
// shuffled order so that successive lookups touch unrelated parts of the index.
struct GeneratedTable {
    std::unique_ptr<RuntimeFileTable> files;
    std::vector<std::string> keys;
};

const GeneratedTable& generated_table(std::size_t count) {
    static std::map<std::size_t, GeneratedTable> tables;
    GeneratedTable& table = tables[count];
    if (!table.files) {
        std::vector<RuntimeFileTable::Entry> entries;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string key =
                "/assets/module-" + std::to_string(i % 97) + "/chunk-" + std::to_string(i) + ".js";
            const std::string text =
                "export const value" + std::to_string(i) + " = " + std::to_string(i * 31) + ";\n";
            entries.push_back({key, compress(text), text.size()});
            table.keys.push_back(key);
        }
        table.files = std::make_unique<RuntimeFileTable>(std::move(entries));
        std::shuffle(table.keys.begin(), table.keys.end(), std::mt19937(7));
    }
    return table;
}

void BM_TableFind(benchmark::State& state) {
    const GeneratedTable& table = generated_table(static_cast<std::size_t>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        const EmbeddedFile* file = table.files->table().find(table.keys[next]);
        benchmark::DoNotOptimize(file);
        next = next + 1 == table.keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_TableFind)->Arg(10)->Arg(1000)->Arg(10000);

// For comparison: binary search over the same keys kept sorted, whose cost grows with the table.
void BM_SortedKeysFind(benchmark::State& state) {
    const GeneratedTable& table = generated_table(static_cast<std::size_t>(state.range(0)));
    std::vector<std::string_view> sorted(table.keys.begin(), table.keys.end());
    std::sort(sorted.begin(), sorted.end());
    std::size_t next = 0;
    for (auto _ : state) {
        const auto found = std::lower_bound(sorted.begin(), sorted.end(), table.keys[next]);
        benchmark::DoNotOptimize(found);
        next = next + 1 == table.keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_SortedKeysFind)->Arg(10)->Arg(1000)->Arg(10000);

void BM_TableLookup(benchmark::State& state) {
    const GeneratedTable& table = generated_table(static_cast<std::size_t>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        auto bytes = table.files->table().lookup(table.keys[next]);
        benchmark::DoNotOptimize(bytes);
        next = next + 1 == table.keys.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_TableLookup)->Arg(10)->Arg(1000)->Arg(10000);

void print_table_figures(const FigureReporter& reporter, const char* benchmark) {
    const double small = reporter.nanoseconds(std::string(benchmark) + "/10");
    const double middle = reporter.nanoseconds(std::string(benchmark) + "/1000");
    const double large = reporter.nanoseconds(std::string(benchmark) + "/10000");
    if (small > 0 && middle > 0 && large > 0) {
        std::printf(
            "%s: 10 files %.1f ns, 1,000 files %.1f ns, 10,000 files %.1f ns "
            "(10,000 / 10 files = %.2fx)\n",
            benchmark, small, middle, large, large / small);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    FigureReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double decode = reporter.nanoseconds("BM_LibbrotliDecodeAlone");
    const double request = reporter.nanoseconds("BM_LandingPageRequest");
    if (decode > 0 && request > 0) {
        std::printf(
            "landing page request %.0f ns / libbrotli decode alone %.0f ns = %.3fx "
            "(goal <= 1.10x)\n",
            request, decode, request / decode);
    }
    const double table_decode = reporter.nanoseconds("BM_TableDecode");
    if (decode > 0 && table_decode > 0) {
        std::printf("of which the table's decoding %.0f ns = %.3fx of libbrotli alone\n",
                    table_decode, table_decode / decode);
    }
    print_table_figures(reporter, "BM_TableFind");
    print_table_figures(reporter, "BM_TableLookup");
    print_table_figures(reporter, "BM_SortedKeysFind");
    return 0;
}
