// What a page's largest inputs cost the shell against small ones, in one run:
// - the UI-thread time of a request whose address is 2 MiB long against one of a 12-byte path,
//   through the host router as the web view's interception calls it, on the content scheme and
//   on the call scheme (keyed; the long name refused) (goal: at most 2x);
// - `path:resolve` of N parts against `path:join` of the same N parts, through the dispatcher
//   (goal: at most 3x at N = 100,000);
// - after the table of runs, `event:emit` of P bytes to L listeners of one document: the peak of
//   the memory the emit adds beyond the parsed call, against P (goal: at most 2x, whatever L);
// - `image:rgba` of a 64 MiB image answered by message against the same call over HTTP: the time
//   and the peak memory each answer adds, up to what the shell hands the runtime (the script
//   written as UTF-16, the bytes' digits straight into it; the body copied into a stream) (goal:
//   at most 2x each).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench_bridge.h"
#include "core/bridge/bridge_dispatcher.h"
#include "core/bridge/groups/image_group.h"
#include "core/bridge/groups/path_group.h"
#include "core/config/product_identity.h"
#include "core/content/content_handler.h"
#include "core/content/embedded_content.h"
#include "core/hookup/shell_schemes.h"
#include "figure_reporter.h"

namespace {

using namespace quivo;
using bench::FigureReporter;

constexpr std::size_t kLongAddress = 2u << 20;
constexpr std::size_t kPathParts = 100000;

// The shell's two schemes over the embedded content and the bench's page bridge.
struct Schemes {
    bench::Bridge bridge;
    HostRouter router = shell_host_router(
        ContentHandler(embedded_content(), ContentSettings{}), false,
        [this](const HttpRequest& request) {
            return bridge.dispatcher->answer_http(request, bench::kLocalCaller);
        },
        [this](const HttpRequest& head) {
            return bridge.dispatcher->answer_http_head(head, bench::kLocalCaller);
        });

    // What the interception does on the UI thread with the request it read: find the scheme,
    // answer from the head, and only then answer with the body.
    WebResourceAnswer answer(HttpRequest request) const {
        const HostRouter::Scheme* scheme = router.scheme_for(request.address);
        HostRouter::HeadDecision decided = router.answer_head(*scheme, request);
        if (decided.answer) {
            return std::move(*decided.answer);
        }
        if (decided.body) {
            return HostRouter::answer_body(*decided.body, request);
        }
        return router.answer(*scheme, std::move(request));
    }
};

HttpRequest content_request(std::string path) {
    return {"GET", "http://" + std::string(kContentWord) + ".localhost/" + path, {}, {}};
}

HttpRequest call_request(std::string name, std::uint64_t id,
                         const std::string& body = "{\"event\":\"a\"}") {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(id));
    HttpRequest request{"POST",
                        "http://" + std::string(kBridgeWord) + ".localhost/" + name,
                        {{"origin", "http://" + std::string(kContentWord) + ".localhost"},
                         {"content-type", "application/json"},
                         {"quivo-callback", "1"},
                         {"quivo-error", "2"},
                         {"quivo-key", bench::kBridgeKey},
                         {"quivo-length", std::to_string(body.size())},
                         {"quivo-call", hex}},
                        {}};
    request.body.assign(body.begin(), body.end());
    return request;
}

void time_content(benchmark::State& state, std::string path) {
    const Schemes schemes;
    const HttpRequest read = content_request(std::move(path));
    for (auto _ : state) {
        // The interception's copy of what the runtime gave, made outside the timing.
        state.PauseTiming();
        HttpRequest request = read;
        state.ResumeTiming();
        benchmark::DoNotOptimize(schemes.answer(std::move(request)));
    }
}

void BM_ContentShortAddress(benchmark::State& state) {
    time_content(state, "abcdefghijkl");
}
BENCHMARK(BM_ContentShortAddress);

void BM_ContentLongAddress(benchmark::State& state) {
    time_content(state, std::string(kLongAddress, 'x'));
}
BENCHMARK(BM_ContentLongAddress);

// The call scheme as the interception calls it: the head first, on the request as read (not
// copied); the body step the head gives answers the same request.
// The request is made anew between calls (the head step cuts and rewrites the address in place,
// as it does the interception's own copy of what the runtime gave; and every call that runs needs
// a new id, as the client's have): timed by hand around the call alone, since pausing the timer
// for a 2 MiB copy costs more than the call and leaves the cache cold.
void time_call(benchmark::State& state, const std::string& name) {
    Schemes schemes;
    std::uint64_t id = 0;
    HttpRequest request = call_request(name, ++id);
    const HostRouter::Scheme* scheme = schemes.router.scheme_for(request.address);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        HostRouter::HeadDecision decided = schemes.router.answer_head(*scheme, request);
        if (decided.answer) {
            benchmark::DoNotOptimize(decided.answer);
        } else {
            benchmark::DoNotOptimize(HostRouter::answer_body(*decided.body, request));
            ++id;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        request = call_request(name, id);
    }
}

void BM_CallShortAddress(benchmark::State& state) {
    time_call(state, "event%3Aemit");
}
BENCHMARK(BM_CallShortAddress)->UseManualTime();

void BM_CallLongAddress(benchmark::State& state) {
    time_call(state, std::string(kLongAddress, 'x'));
}
BENCHMARK(BM_CallLongAddress)->UseManualTime();

class BenchPathHost final : public PathHost {
  public:
    Result<std::string> system_folder(SystemFolder) override { return std::string("C:\\Users"); }
    Result<std::string> current_folder() override { return std::string("C:\\work"); }
};

void time_path(benchmark::State& state, const char* operation) {
    BenchPathHost host;
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    std::vector<std::unique_ptr<OperationGroup>> groups;
    groups.push_back(std::make_unique<PathGroup>("io.example", host));
    auto dispatcher = std::move(BridgeDispatcher::set_up(
                                    {bench::kBridgeKey, std::string(kContentWord), &permissions},
                                    std::move(groups)))
                          .value();
    std::string text = "{\"paths\":[";
    for (std::size_t part = 0; part < kPathParts; ++part) {
        text += part == 0 ? "\"name\"" : ",\"name\"";
    }
    text += "]}";
    BridgeCall call;
    call.name = operation;
    call.document.Parse(text.c_str());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            dispatcher->dispatch(call, PageOrigin::local, bench::kLocalCaller));
    }
}

void BM_PathResolve(benchmark::State& state) {
    time_path(state, "path:resolve");
}
BENCHMARK(BM_PathResolve);

void BM_PathJoin(benchmark::State& state) {
    time_path(state, "path:join");
}
BENCHMARK(BM_PathJoin);

// Bytes the allocator has handed out and not taken back, mapped blocks included.
std::size_t allocated_bytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Peak memory an emit of `payload_bytes` adds to `listeners` listeners of one document,
// sampled at every delivery (when the payload's writing and the document's script both exist)
// and after the call.
double emit_peak_added(std::size_t payload_bytes, std::size_t listeners) {
    std::size_t baseline = 0;
    std::size_t peak = 0;
    auto sample = [&] { peak = std::max(peak, allocated_bytes() - baseline); };
    PermissionTable permissions =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    std::vector<std::unique_ptr<OperationGroup>> groups;
    groups.push_back(
        std::make_unique<EventGroup>([&](DocumentId, const std::string&) { sample(); }));
    auto dispatcher = std::move(BridgeDispatcher::set_up(
                                    {bench::kBridgeKey, std::string(kContentWord), &permissions},
                                    std::move(groups)))
                          .value();
    for (std::size_t i = 0; i < listeners; ++i) {
        BridgeCall listen;
        listen.name = "event:listen";
        listen.document.Parse("{\"event\":\"bulk\",\"handler\":1}");
        (void)dispatcher->dispatch(listen, PageOrigin::local, bench::kLocalCaller);
    }
    BridgeCall emit;
    emit.name = "event:emit";
    {
        std::string text = "{\"event\":\"bulk\",\"payload\":\"";
        text.append(payload_bytes - 2, 'p');
        text += "\"}";
        emit.document.Parse(text.c_str(), text.size());
    }
    malloc_trim(0);
    baseline = allocated_bytes();
    (void)dispatcher->dispatch(emit, PageOrigin::local, bench::kLocalCaller);
    sample();
    return static_cast<double>(peak);
}

// The image group over one 4096 x 4096 image (64 MiB of pixels) of the local document, and the
// call that reads it back on either transport.
class ImageAnswers {
  public:
    static constexpr std::uint32_t kSide = 4096;

    ImageAnswers() {
        std::vector<std::unique_ptr<OperationGroup>> groups;
        groups.push_back(std::make_unique<ImageGroup>(std::make_shared<WebViewResources>(),
                                                      std::unique_ptr<ImageDecoder>()));
        dispatcher_ = std::move(BridgeDispatcher::set_up(
                                    {bench::kBridgeKey, std::string(kContentWord), &permissions_},
                                    std::move(groups)))
                          .value();
        BridgeCall create;
        create.name = "image:create_empty";
        const std::string side = std::to_string(kSide);
        create.document.Parse(("{\"width\":" + side + ",\"height\":" + side + "}").c_str());
        rid_ = dispatcher_->dispatch(create, PageOrigin::local, bench::kLocalCaller).value().json;
    }

    // What the shell hands the runtime for the call over HTTP: the body, copied into a stream.
    std::vector<std::uint8_t> by_http() {
        const HttpRequest request =
            call_request("image%3Argba", ++calls_, "{\"rid\":" + rid_ + "}");
        const HttpAnswer answer = dispatcher_->answer_http(request, bench::kLocalCaller);
        return {answer.body.begin(), answer.body.end()};
    }

    // The same by message: the settling script, written into the UTF-16 text the shell runs.
    std::u16string by_message() {
        const std::string text =
            "{\"key\":\"" + bench::kBridgeKey +
            "\",\"cmd\":\"image:rgba\",\"callback\":1,\"error\":2,\"call\":\"" + next_id() +
            "\",\"raw\":false,\"payload\":{\"rid\":" + rid_ + "}}";
        const std::optional<SettleScript> script =
            dispatcher_->answer_posted(text, bench::kLocalRoot, bench::kLocalCaller);
        std::u16string wide;
        if (script) {
            script->append_utf16(wide);
        }
        return wide;
    }

  private:
    std::string next_id() {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(++calls_));
        return hex;
    }

    PermissionTable permissions_ =
        PermissionTable::with_default_grants(GlobPattern::compile("main").value());
    std::unique_ptr<BridgeDispatcher> dispatcher_;
    std::string rid_;
    std::uint64_t calls_ = 0;
};

void BM_ImageRgbaByHttp(benchmark::State& state) {
    ImageAnswers answers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(answers.by_http());
    }
}
BENCHMARK(BM_ImageRgbaByHttp)->Unit(benchmark::kMillisecond);

void BM_ImageRgbaByMessage(benchmark::State& state) {
    ImageAnswers answers;
    for (auto _ : state) {
        benchmark::DoNotOptimize(answers.by_message());
    }
}
BENCHMARK(BM_ImageRgbaByMessage)->Unit(benchmark::kMillisecond);

// A line of /proc/self/status in KiB ("VmRSS:", "VmHWM:").
std::size_t status_kib(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(field)) {
            return std::stoul(line.substr(field.size()));
        }
    }
    return 0;
}

// Peak resident memory `answer` adds while it runs and while its result exists, in bytes: the
// peak is reset to the present size first (a write of 5 to clear_refs).
template <typename Answer>
double answer_peak_added(Answer answer) {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
    const std::size_t before = status_kib("VmRSS:");
    benchmark::DoNotOptimize(answer());
    return (static_cast<double>(status_kib("VmHWM:")) - static_cast<double>(before)) * 1024;
}

}  // namespace

int main(int argc, char** argv) {
    FigureReporter reporter;
    bench::run_interleaved(argc, argv, reporter);

    const auto ratio = [&](const char* what, const char* long_run, const char* short_run,
                           const char* goal) {
        const double slow = reporter.nanoseconds(long_run);
        const double fast = reporter.nanoseconds(short_run);
        if (slow > 0 && fast > 0) {
            std::printf("%s = %.0f ns / %.0f ns = %.2fx (goal %s)\n", what, slow, fast, slow / fast,
                        goal);
        }
    };
    ratio("content scheme: 2 MiB address / 12-byte path", "BM_ContentLongAddress",
          "BM_ContentShortAddress", "<= 2x");
    ratio("call scheme: 2 MiB address (refused) / 12-byte name (run)", "BM_CallLongAddress",
          "BM_CallShortAddress", "<= 2x");
    ratio("path:resolve / path:join of 100,000 parts", "BM_PathResolve", "BM_PathJoin", "<= 3x");

    constexpr std::size_t kPayload = 8u << 20;
    for (const std::size_t listeners : {1u, 16u, 128u}) {
        const double added = emit_peak_added(kPayload, listeners);
        std::printf(
            "event:emit of 8 MiB to %zu listeners of one document: peak memory added %.1f MiB = "
            "%.2fx the payload (goal <= 2x)\n",
            listeners, added / (1 << 20), added / kPayload);
    }

    ratio("image:rgba of 64 MiB: by message / by HTTP", "BM_ImageRgbaByMessage",
          "BM_ImageRgbaByHttp", "<= 2x");
    ImageAnswers answers;
    const double by_http = answer_peak_added([&] { return answers.by_http(); });
    const double by_message = answer_peak_added([&] { return answers.by_message(); });
    if (by_http > 0) {
        std::printf(
            "image:rgba of 64 MiB: peak memory added by message %.1f MiB / by HTTP %.1f MiB = "
            "%.2fx (goal <= 2x)\n",
            by_message / (1 << 20), by_http / (1 << 20), by_message / by_http);
    }
    return 0;
}
