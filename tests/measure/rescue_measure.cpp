// The rescue decoder measured, not sampled: every condition of the corpus that mixes noise in
// runs under many fresh noises (a seed per run; the others once), and so do the trials of two
// takes of one tape (tests/measure/rescue_take_trials.h); each run counts what a user would be
// handed without a word: bytes of a block or of a file that differ from the tape, are
// missing or are extra, and that no damage names. It also counts the damage claimed on right
// bytes and the files read whole, and prints the rates by condition.
//
//   rescue_measure [--seeds N] [--first S] [--only NAME] [--table FILE]
//
// Exit 0 when no run of any condition handed over a wrong byte unreported, 1 otherwise, and 1
// when a recording could not be made: that condition has no row, its failure is printed, and
// the table is not written to FILE.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "rescue/rescued_tape.h"
#include "container/tape.h"
#include "rescue/takes.h"
#include "rescue_conditions.h"
#include "rescue_corpus.h"
#include "rescue_trials.h"
#include "rescue_run_count.h"
#include "take_measure.h"

namespace {

using namespace rescue_corpus;

RunCount Measure(const Condition& condition, const std::string& dir) {
    Recording recording = condition.Make(dir);
    const std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
    RunCount count;
    CountBlocks(recording, blocks, count);
    CountFiles(recording, blocks, [&](size_t b) { return b >= condition.Allows.Lost; }, count);
    return count;
}

struct Row {
    std::string Name;
    int Runs = 0;
    int RunsUnreported = 0;
    size_t Unreported = 0;
    size_t DamageOnRight = 0;
    size_t FilesWhole = 0;
    size_t Files = 0;
    size_t ExtraFiles = 0;
};

std::string Table(const std::vector<Row>& rows, int seeds) {
    std::ostringstream out;
    out << "Each condition with noise under " << seeds << " fresh noises, the others once:\n\n";
    out << "| condition | runs | runs with unreported faults | unreported bytes | damage on right bytes "
           "a run | files read whole | files beyond the tape's a run |\n|---|---|---|---|---|---|---|\n";
    for (const Row& row : rows) {
        std::ostringstream damage;
        damage << std::fixed << std::setprecision(1) << static_cast<double>(row.DamageOnRight) / row.Runs;
        out << "| " << row.Name << " | " << row.Runs << " | " << row.RunsUnreported << " | "
            << row.Unreported << " | " << damage.str() << " | "
            << Percent(static_cast<double>(row.FilesWhole), static_cast<double>(row.Files)) << " | "
            << std::fixed << std::setprecision(1) << static_cast<double>(row.ExtraFiles) / row.Runs << " |\n";
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    int seeds = 20;
    uint64_t first = 1;
    std::string only;
    std::string tableFile;
    for (int i = 1; i < argc; i += 2) {
        const std::string option = argv[i];
        if (i + 1 == argc) {
            std::cerr << "rescue_measure: " << option << " needs a value\n";
            return 2;
        } else if (option == "--seeds") seeds = std::atoi(argv[i + 1]);
        else if (option == "--first") first = std::strtoull(argv[i + 1], nullptr, 10);
        else if (option == "--only") only = argv[i + 1];
        else if (option == "--table") tableFile = argv[i + 1];
        else {
            std::cerr << "rescue_measure: unknown option " << option << "\n";
            return 2;
        }
    }
    const std::string dir = MakeScratchDirectory();
    std::vector<Condition> conditions = Conditions();
    for (const Condition& trial : Trials()) conditions.push_back(trial);
    std::vector<Row> rows;
    bool sound = true;
    // Conditions whose recording could not be made: a row of theirs would measure another.
    std::vector<std::string> unmade;
    auto failed = [&](const char* name, uint64_t seed, const std::exception& e) {
        std::cout << name << " seed " << seed << ": no recording: " << e.what() << "\n"
                  << std::flush;
        unmade.push_back(name);
    };
    for (const Condition& condition : conditions) {
        if (!only.empty() && std::string(condition.Name).find(only) == std::string::npos) continue;
        // A condition is noisy when its recording mixes noise in: only those change by seed.
        Noise() = {first, 0};
        try {
            (void)condition.Make(dir);
        } catch (const std::exception& e) {
            failed(condition.Name, first, e);
            continue;
        }
        // Without noise a recording is the same in every run: once is enough.
        const int runs = Noise().Tracks == 0 ? 1 : seeds;
        Row row{condition.Name};
        int s = 0;
        for (; s < runs; ++s) {
            Noise() = {first + static_cast<uint64_t>(s), 0};
            RunCount count;
            try {
                count = Measure(condition, dir);
            } catch (const std::exception& e) {
                failed(condition.Name, first + static_cast<uint64_t>(s), e);
                break;
            }
            ++row.Runs;
            const size_t unreported = count.BlockUnreported + count.FileUnreported;
            if (unreported > 0) {
                ++row.RunsUnreported;
                row.Unreported += unreported;
                std::cout << condition.Name << " seed " << first + s << ": " << count.Worst << "\n";
            }
            row.DamageOnRight += count.DamageOnRight;
            row.FilesWhole += count.FilesWhole;
            row.Files += count.Files;
            row.ExtraFiles += count.ExtraFiles;
        }
        if (row.RunsUnreported > 0) sound = false;
        if (s == runs) rows.push_back(row);
        std::cout << std::flush;
    }
    std::vector<TakeRow> takeRows;
    for (const TakeTrial& trial : TakeTrials()) {
        if (!only.empty() && std::string(trial.Name).find(only) == std::string::npos) continue;
        TakeRow row{trial.Name};
        int s = 0;
        for (; s < seeds; ++s) {
            Noise() = {first + static_cast<uint64_t>(s), 0};
            try {
                MeasureTakeRun(trial, dir, first + static_cast<uint64_t>(s), row);
            } catch (const std::exception& e) {
                failed(trial.Name, first + static_cast<uint64_t>(s), e);
                break;
            }
        }
        if (row.RunsUnreported > 0) sound = false;
        if (s == seeds) takeRows.push_back(row);
        std::cout << std::flush;
    }
    std::filesystem::remove_all(dir);
    std::string table = Table(rows, seeds);
    if (!takeRows.empty()) table += "\n" + TakeTable(takeRows);
    std::cout << "\n" << table;
    if (!unmade.empty()) {
        std::string names;
        for (const std::string& name : unmade) names += (names.empty() ? "" : ", ") + name;
        std::cout << "No recording of " << names << ": not measured.\n";
        if (!tableFile.empty()) std::cout << "The table is not written to " << tableFile << ".\n";
        tableFile.clear();
    }
    if (!tableFile.empty()) {
        std::ofstream(tableFile) << "# The rescue decoder measured\n\nWritten by `make measure` "
                                    "(tests/measure/rescue_measure): what the rescue hands over "
                                    "unreported, the damage it claims on right bytes and the files "
                                    "it reads whole, by condition.\n\n"
                                 << table;
    }
    // Runs not made cannot vouch for anything.
    if (!sound) std::cout << "Some runs handed over wrong bytes unreported.\n";
    else if (unmade.empty()) std::cout << "No run handed over a wrong byte unreported.\n";
    return sound && unmade.empty() ? 0 : 1;
}
