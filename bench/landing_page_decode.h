// The landing page's decoding step timed alone: the table's decode_brotli of the stored bytes
// with the known size, the one step no answer of the landing page can avoid.
#pragma once

#include <benchmark/benchmark.h>

#include "core/content/embedded_file_table.h"
#include "landing_page.h"

namespace quivo::bench {

inline void time_landing_page_decode(benchmark::State& state) {
    const EmbeddedFile& file = landing_page_file();
    for (auto _ : state) {
        auto decoded = decode_brotli(file.brotli, file.decoded_size);
        benchmark::DoNotOptimize(decoded);
    }
}

}  // namespace quivo::bench
