// The steps that answer_path_bench times, each run a given number of times and nothing else, for
// an instruction counter: valgrind's callgrind counts the same on a busy machine as on a quiet
// one, where times do not. scripts/bench-instructions.sh runs one step per process and prints
// the counts per request and their ratios to the bare decode.
// Usage: answer_path_instructions bare-decode|content-handler|answer-path <iterations>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/shell_schemes.h"
#include "landing_page.h"

namespace {

using namespace quivo;
using bench::first_page_request;
using bench::landing_page_file;

// Keeps each result alive as far as the compiler can tell.
volatile std::size_t observed_size = 0;

void bare_decode() {
    const EmbeddedFile& file = landing_page_file();
    const auto decoded = decode_brotli(file.brotli, file.decoded_size);
    observed_size = decoded ? decoded->size() : 0;
}

void content_handler_step(const ContentHandler& content) {
    HttpRequest request = first_page_request();
    request.address = bench::landing_page_address();
    const HttpAnswer answer = content.answer(request);
    observed_size = answer.body.size();
}

void answer_path_step(const HostRouter& router) {
    HttpRequest request = first_page_request();
    const HostRouter::Scheme* scheme = router.scheme_for(request.address);
    const WebResourceAnswer answer = router.answer(*scheme, std::move(request));
    observed_size = answer.body.size();
}

// The counter is switched on inside these three only (callgrind's --toggle-collect), so that
// start-up and the first, warming run of each step stay out of the count.
[[gnu::noinline]] void count_bare_decode(long iterations) {
    for (long i = 0; i < iterations; ++i) {
        bare_decode();
    }
}

[[gnu::noinline]] void count_content_handler(long iterations, const ContentHandler& content) {
    for (long i = 0; i < iterations; ++i) {
        content_handler_step(content);
    }
}

[[gnu::noinline]] void count_answer_path(long iterations, const HostRouter& router) {
    for (long i = 0; i < iterations; ++i) {
        answer_path_step(router);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const long iterations = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (iterations <= 0) {
        std::fprintf(stderr,
                     "usage: answer_path_instructions bare-decode|content-handler|answer-path "
                     "<iterations>\n");
        return 2;
    }
    const std::string_view step = argv[1];
    const ContentHandler content(embedded_content(), ContentSettings{});
    const HostRouter router =
        shell_host_router(content, false, [](const HttpRequest&) { return HttpAnswer{}; });
    if (step == "bare-decode") {
        bare_decode();
        count_bare_decode(iterations);
    } else if (step == "content-handler") {
        content_handler_step(content);
        count_content_handler(iterations, content);
    } else if (step == "answer-path") {
        answer_path_step(router);
        count_answer_path(iterations, router);
    } else {
        std::fprintf(stderr, "unknown step: %s\n", argv[1]);
        return 2;
    }
    return 0;
}
