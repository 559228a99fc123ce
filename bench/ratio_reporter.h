#pragma once
// The benchmarks' report: Google Benchmark's table, then one "name: ratio X" line per
// comparison, X being this system's time per iteration over its peer's. With repetitions each
// side's time is the median of its repetitions, so that one disturbed repetition (a slow sync
// on a shared disk) does not decide the ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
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
            times.real.push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
            times.processor.push_back(run.cpu_accumulated_time /
                                      static_cast<double>(run.iterations));
        }
    }

    // Seconds per iteration of the benchmark registered as `name` (with "/arg" when it takes
    // one), the median over its repetitions, on the reporter's clock unless another is named;
    // 0 when it did not run.
    double Typical(const std::string& name) const { return Typical(name, clock_); }
    double Typical(const std::string& name, Clock clock) const {
        const auto it = times_.find(name);
        if (it == times_.end() || it->second.real.empty()) return 0;
        return Median(clock == Clock::kReal ? it->second.real : it->second.processor);
    }

    // The middle value (the mean of the two middle ones for an even count); 0 for none.
    static double Median(std::vector<double> values) {
        if (values.empty()) return 0;
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    // Prints "label: ratio X" when both ran.
    void PrintRatio(const std::string& label, const std::string& ours,
                    const std::string& peer) const {
        PrintRatio(label, ours, peer, clock_);
    }
    void PrintRatio(const std::string& label, const std::string& ours, const std::string& peer,
                    Clock clock) const {
        const double mine = Typical(ours, clock), theirs = Typical(peer, clock);
        if (mine > 0 && theirs > 0) std::printf("%s: ratio %.2f\n", label.c_str(), mine / theirs);
    }

  private:
    static std::string NameOf(const Run& run) {
        return run.run_name.function_name +
               (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
    }

    struct Times {
        std::vector<double> real, processor;  // one a repetition
    };
    Clock clock_;
    std::map<std::string, Times> times_;
};

}  // namespace horavel::bench
