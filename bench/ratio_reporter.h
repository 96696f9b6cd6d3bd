// Google Benchmark's usual table, keeping each benchmark's real time per iteration so
// that a program can print the ratio of two of them: the median of the repetitions where
// there are some, else the one run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0) continue;
            double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Medians[name] = seconds;
            } else if (run.run_type == Run::RT_Iteration) {
                Singles[name] = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> SecondsOf(const std::string& name) const {
        for (const auto* times : {&Medians, &Singles}) {
            auto found = times->find(name);
            if (found != times->end()) return found->second;
        }
        return std::nullopt;
    }

private:
    std::map<std::string, double> Medians;
    std::map<std::string, double> Singles;
};
