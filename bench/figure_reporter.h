// What the benchmarks print their figures from: the CPU time per iteration of each run, kept as
// the table of runs is printed.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace quivo::bench {

// Keeps the CPU time per iteration of each run by full name: the median when repeated,
// otherwise its one run. CPU time is steadier than wall time on a shared machine.
class FigureReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Nanoseconds per iteration of `name`, or 0 when it did not run.
    double nanoseconds(const std::string& name) const;

  private:
    std::map<std::string, double> nanoseconds_;
};

// Runs the benchmarks the command line selects into `reporter`, nine repetitions of each
// interleaved, so that the load of a shared machine weighs on both sides of a ratio alike; flags
// given on the command line come later and win.
void run_interleaved(int argc, char** argv, FigureReporter& reporter);

}  // namespace quivo::bench
