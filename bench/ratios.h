// The figures of bench/README.md: after the benchmarks of one program have run, each goal
// is printed as the ratio of two of them (CPU time per iteration, same run), since absolute
// times on shared machines drift from run to run. A time budget is printed beside the
// ratio of its benchmark to a yardstick of the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

struct BenchRatio {
    std::string figure;    // what the ratio stands for
    std::string subject;   // benchmark names as Google Benchmark prints them
    std::string yardstick;
    double goal;           // the ratio must be at most this; 0: shown for comparison only
};

struct BenchBudget {
    std::string figure;
    std::string subject;
    double goalMicroseconds; // CPU time per iteration at most this
};

// Keeps every plain run's CPU time per iteration, in microseconds, averaged over repetitions.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            double perUnit = run.time_unit == benchmark::kNanosecond    ? 1e-3
                             : run.time_unit == benchmark::kMicrosecond ? 1
                             : run.time_unit == benchmark::kMillisecond ? 1e3
                                                                        : 1e6;
            Sum& s = sums[run.benchmark_name()];
            s.total += run.GetAdjustedCPUTime() * perUnit;
            ++s.count;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Microseconds of `name`; negative when it did not run.
    double Micros(const std::string& name) const
    {
        auto it = sums.find(name);
        return it == sums.end() ? -1 : it->second.total / it->second.count;
    }

private:
    struct Sum {
        double total = 0;
        int count = 0;
    };
    std::map<std::string, Sum> sums;
};

inline void PrintRatios(const RatioReporter& reporter, const std::vector<BenchRatio>& ratios,
                        const std::vector<BenchBudget>& budgets)
{
    std::printf("\n%-58s %9s %9s  %s\n", "figure", "measured", "goal", "");
    for (const BenchRatio& r : ratios) {
        double a = reporter.Micros(r.subject), b = reporter.Micros(r.yardstick);
        if (a < 0 || b <= 0) {
            std::printf("%-58s %9s %8.2fx  not run\n", r.figure.c_str(), "-", r.goal);
            continue;
        }
        double ratio = a / b;
        if (r.goal <= 0) {
            std::printf("%-58s %8.2fx %9s  for comparison\n", r.figure.c_str(), ratio, "-");
            continue;
        }
        std::printf("%-58s %8.2fx %8.2fx  %s\n", r.figure.c_str(), ratio, r.goal, ratio <= r.goal ? "met" : "MISSED");
    }
    for (const BenchBudget& b : budgets) {
        double a = reporter.Micros(b.subject);
        if (a < 0) {
            std::printf("%-58s %9s %7.0fus  not run\n", b.figure.c_str(), "-", b.goalMicroseconds);
            continue;
        }
        std::printf("%-58s %7.0fus %7.0fus  %s\n", b.figure.c_str(), a, b.goalMicroseconds,
                    a <= b.goalMicroseconds ? "met" : "MISSED");
    }
}

// Runs the benchmarks that the command line selects, then prints the summary.
inline int RunWithRatios(int argc, char** argv, const std::vector<BenchRatio>& ratios,
                         const std::vector<BenchBudget>& budgets = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios(reporter, ratios, budgets);
    benchmark::Shutdown();
    return 0;
}
