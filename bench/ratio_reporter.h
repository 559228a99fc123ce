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
            Times& times = times_[NameOf(run)];
            times.real += run.real_accumulated_time / static_cast<double>(run.iterations);
            times.processor += run.cpu_accumulated_time / static_cast<double>(run.iterations);
            ++times.runs;
        }
    }

    // Mean seconds per iteration of the benchmark registered as `name` (with "/arg" when it
    // takes one), over its repetitions, on the reporter's clock unless another is named; 0
    // when it did not run.
    double Mean(const std::string& name) const { return Mean(name, clock_); }
    double Mean(const std::string& name, Clock clock) const {
        const auto it = times_.find(name);
        if (it == times_.end()) return 0;
        const Times& times = it->second;
        return (clock == Clock::kReal ? times.real : times.processor) / times.runs;
    }

    // Prints "label: ratio X" when both ran.
    void PrintRatio(const std::string& label, const std::string& ours,
                    const std::string& peer) const {
        PrintRatio(label, ours, peer, clock_);
    }
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& peer,
                    Clock clock) const {
        const double mine = Mean(ours, clock), theirs = Mean(peer, clock);
        if (mine > 0 && theirs > 0) std::printf("%s: ratio %.2f\n", label.c_str(), mine / theirs);
    }

  private:
    static std::string NameOf(const Run& run) {
        return run.run_name.function_name +
               (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
    }

    struct Times {
        double real = 0, processor = 0;
        int runs = 0;
    };
    Clock clock_;
    std::map<std::string, Times> times_;
};

}  // namespace horavel::bench
