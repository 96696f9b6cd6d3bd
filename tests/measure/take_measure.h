// Two takes of one tape measured: the files that RescueFiles builds of both, beside each take
// rescued alone. The merged files must hold no wrong byte unreported, and be no worse than the
// better take alone: no more damage, no fewer files whole, no block of the tape twice.
#pragma once

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "rescue/take_alignment.h"
#include "rescue_take_trials.h"
#include "rescue_run_count.h"

namespace rescue_corpus {

struct TakeRow {
    std::string Name;
    int Runs = 0;
    int RunsUnreported = 0;     // of the merged files or of a take's alone
    size_t Unreported = 0;      // bytes of the merged files
    size_t AloneUnreported = 0; // bytes of each take's files alone, summed over the takes
    size_t Damaged = 0;         // frames of the merged files
    size_t BestDamaged = 0;     // frames of the better take's files alone
    size_t FilesWhole = 0;      // merged
    size_t BestFilesWhole = 0;  // of the better take alone
    size_t Files = 0;
    size_t Doubled = 0;  // blocks of the tape that the merged blocks hold twice or more
    int RunsWorse = 0;   // runs whose merged files were worse than the better take's alone
};

// Blocks of the tape that two of the lined-up blocks are readings of, each placed by its
// time in its own take.
inline size_t DoubledBlocks(const std::vector<TrialTake>& takes,
                            const std::vector<MergedBlock>& blocks) {
    std::vector<int> readings(takes.front().Signal.Blocks.size());
    for (const MergedBlock& block : blocks) {
        RescuedBlock span;
        span.Start = block.Start;
        span.End = block.End;
        size_t index = 0;
        if (TruthOf(takes.at(block.Take).Signal, span, index)) ++readings[index];
    }
    return static_cast<size_t>(std::count_if(readings.begin(), readings.end(), [](int n) { return n > 1; }));
}

inline void MeasureTakeRun(const TakeTrial& trial, const std::string& dir, uint64_t seed, TakeRow& row) {
    std::vector<TrialTake> trialTakes = trial.Make(dir);
    std::vector<Take> takes;
    std::vector<std::vector<RescuedFile>> truths;
    std::vector<RunCount> alone;
    for (const TrialTake& t : trialTakes) {
        Take& take = takes.emplace_back();
        take.Recording = "take " + std::to_string(takes.size());
        take.Blocks = Rescue(t.Signal.Samples, t.Signal.Rate);
        truths.push_back(RescueFiles({TruthTake(t.Signal, [](size_t) { return true; })}));
        RunCount& count = alone.emplace_back();
        CountFiles(t.Signal, take.Blocks, [&](size_t b) { return t.Holds(b); }, count);
    }
    RunCount merged;
    CountFiles(truths, RescueFiles(takes), merged);
    const size_t doubled = DoubledBlocks(trialTakes, LineUpTakes(takes));
    // The better take alone: the one that holds the whole tape with the least harm.
    const RunCount* best = nullptr;
    for (size_t t = 0; t < alone.size(); ++t) {
        if (!trialTakes[t].Lacks.empty()) continue;
        const RunCount& c = alone[t];
        if (!best || std::make_tuple(c.FileUnreported, c.Damaged, -static_cast<int64_t>(c.FilesWhole)) <
                         std::make_tuple(best->FileUnreported, best->Damaged,
                                         -static_cast<int64_t>(best->FilesWhole))) {
            best = &c;
        }
    }
    ++row.Runs;
    row.Files += merged.Files;
    row.Damaged += merged.Damaged;
    row.FilesWhole += merged.FilesWhole;
    row.Doubled += doubled;
    bool unreported = merged.FileUnreported > 0;
    if (merged.FileUnreported > 0) {
        row.Unreported += merged.FileUnreported;
        std::cout << trial.Name << " seed " << seed << ": merged " << merged.Worst << "\n";
    }
    // A take alone is a rescue of its own: what it hands over unreported is a fault too.
    for (size_t t = 0; t < alone.size(); ++t) {
        if (alone[t].FileUnreported == 0) continue;
        unreported = true;
        row.AloneUnreported += alone[t].FileUnreported;
        std::cout << trial.Name << " seed " << seed << ": take " << t + 1 << " alone " << alone[t].Worst
                  << "\n";
    }
    if (unreported) ++row.RunsUnreported;
    std::string worse = doubled > 0 ? std::to_string(doubled) + " blocks twice" : "";
    if (best) {
        row.BestDamaged += best->Damaged;
        row.BestFilesWhole += best->FilesWhole;
        if (merged.FileUnreported > best->FileUnreported) worse += " more unreported";
        if (merged.Damaged > best->Damaged) {
            worse += " " + std::to_string(merged.Damaged) + " damaged frames, not " +
                     std::to_string(best->Damaged);
        }
        if (merged.FilesWhole < best->FilesWhole) worse += " fewer files whole";
    }
    if (!worse.empty()) {
        ++row.RunsWorse;
        std::cout << trial.Name << " seed " << seed << ": merged worse than the better take:" << worse
                  << "\n";
    }
}

inline std::string TakeTable(const std::vector<TakeRow>& rows) {
    std::ostringstream out;
    out << "Two takes of one tape rescued together, beside the better take alone (the one that "
           "holds the whole tape with the least harm):\n\n"
           "| trial | runs | runs with unreported faults | unreported bytes | unreported bytes of the "
           "takes alone | damaged frames a run, merged / better take | files read whole, merged / better take | blocks twice | runs "
           "worse than the better take |\n|---|---|---|---|---|---|---|---|---|\n";
    for (const TakeRow& row : rows) {
        const double runs = row.Runs;
        out << "| " << row.Name << " | " << row.Runs << " | " << row.RunsUnreported << " | " << row.Unreported
            << " | " << row.AloneUnreported << " | " << std::fixed << std::setprecision(1) << static_cast<double>(row.Damaged) / runs << " / "
            << static_cast<double>(row.BestDamaged) / runs << " | "
            << Percent(static_cast<double>(row.FilesWhole), static_cast<double>(row.Files)) << " / "
            << Percent(static_cast<double>(row.BestFilesWhole), static_cast<double>(row.Files)) << " | "
            << row.Doubled << " | " << row.RunsWorse << " |\n";
    }
    return out.str();
}

}  // namespace rescue_corpus
