#pragma once
// The benchmarks' report: Google Benchmark's table, then one "name: ratio X" line per
// comparison, X being this system's mean time per iteration over its peer's.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace horavel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    // Processor time suits comparisons that do no I/O on a machine shared with other work.
    enum class Clock { kReal, kProcessor };
    // Plain text: the report goes to logs, where colour codes are noise.
    explicit RatioReporter(Clock clock = Clock::kReal)
        : benchmark::ConsoleReporter(OO_Tabular), clock_(clock) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
            const double seconds =
                clock_ == Clock::kReal ? run.real_accumulated_time : run.cpu_accumulated_time;
            auto& [total, count] = times_[NameOf(run)];
            total += seconds / static_cast<double>(run.iterations);
            ++count;
        }
    }

    // Mean seconds per iteration of the benchmark registered as `name` (with "/arg" when it
    // takes one), over its repetitions; 0 when it did not run.
    double Mean(const std::string& name) const {
        const auto it = times_.find(name);
        return it == times_.end() ? 0 : it->second.first / it->second.second;
    }

    // Prints "label: ratio X" when both ran.
    void PrintRatio(const std::string& label, const std::string& ours,
                    const std::string& peer) const {
        const double mine = Mean(ours), theirs = Mean(peer);
        if (mine > 0 && theirs > 0) std::printf("%s: ratio %.2f\n", label.c_str(), mine / theirs);
    }

  private:
    static std::string NameOf(const Run& run) {
        return run.run_name.function_name +
               (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
    }

    Clock clock_;
    std::map<std::string, std::pair<double, int>> times_;
};

}  // namespace horavel::bench
