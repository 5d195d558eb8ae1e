/*
 * Collects one time per benchmark while the console table prints, so that a program can divide the
 * figures once run_interleaved has returned; until then the map is empty and lookups give 0.
 */
#include "figure_reporter.h"

#include <string>

namespace quivo::bench {

void FigureReporter::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // With more than one repetition the single runs are skipped, so nine repeats leave just
        // their median under the name.
        if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1)) {
            // A run timed by hand reports the time it measured, under its function's name.
            const bool manual = run.run_name.time_type == "manual_time";
            // Times arrive in the run's own unit: 2.5 ms becomes 2.5 * 1e9 / 1e3 = 2,500,000 ns.
            nanoseconds_[manual ? run.run_name.function_name : run.run_name.str()] =
                (manual ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime()) *
                benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                benchmark::GetTimeUnitMultiplier(run.time_unit);
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

double FigureReporter::nanoseconds(const std::string& name) const {
    const auto found = nanoseconds_.find(name);
    return found == nanoseconds_.end() ? 0 : found->second;
}

void run_interleaved(int argc, char** argv, FigureReporter& reporter) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=9";
    // Both go right after the program name, so argv must hold one; args keeps bare pointers, so
    // the two strings must outlive Initialize.
    args.insert(args.begin() + 1, {interleave.data(), repetitions.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

}  // namespace quivo::bench
