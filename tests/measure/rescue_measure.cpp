// The rescue decoder measured, not sampled: every condition of the corpus that mixes noise in
// runs under many fresh noises (a seed per run; the others once), and each run counts what a user would be
// handed without a word: bytes of a block or of a file that differ from the tape, are
// missing or are extra, and that no damage names. It also counts the damage claimed on right
// bytes and the files read whole, and prints the rates by condition.
//
//   rescue_measure [--seeds N] [--first S] [--only NAME] [--table FILE]
//
// Exit 0 when no run of any condition handed over a wrong byte unreported, 1 otherwise.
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

namespace {

using namespace rescue_corpus;

// What one run handed over, beside what the recording holds.
struct RunCount {
    size_t BlockUnreported = 0;  // bytes of blocks read wrong, missing or extra, unnamed
    size_t FileUnreported = 0;   // the same in the files, a file's kind and name among them
    size_t DamageOnRight = 0;    // damaged frames of files whose byte was right
    size_t FilesWhole = 0;       // files read exactly, with no damage
    size_t Files = 0;            // files on the tape
    size_t ExtraFiles = 0;       // files found beyond those on the tape (echoes, pieces)
    std::string Worst;           // the first unreported fault, as a text
};

// The blocks of a take as the recording holds them: its payloads, at their places.
Take TruthTake(const Recording& recording, size_t skipped) {
    Take take;
    take.Recording = "truth";
    for (size_t b = skipped; b < recording.Blocks.size(); ++b) {
        RescuedBlock block;
        block.Bytes = recording.Blocks[b].Payload;
        block.Baud = recording.Blocks[b].Baud;
        // Its leader, so that a file's blocks stand as near each other as on the tape.
        block.LeaderSeconds = recording.Blocks[b].LeaderBits / block.Baud;
        block.Start = recording.Frames[b].front().Start;
        block.End = recording.Frames[b].back().End;
        take.Blocks.push_back(std::move(block));
    }
    return take;
}

double Overlap(const RescuedFile& a, const RescuedFile& b) {
    return std::min(a.End, b.End) - std::max(a.Start, b.Start);
}

// Every offset of a file that its damage names, header and addresses included.
bool Named(const RescuedFile& file, int64_t offset) {
    return std::any_of(file.Damage.begin(), file.Damage.end(),
                       [&](const FrameDamageAt& d) { return d.Offset == offset; });
}

void CountFiles(const Recording& recording, const std::vector<RescuedBlock>& blocks,
                size_t skipped, RunCount& count) {
    Take read;
    read.Recording = "read";
    read.Blocks = blocks;
    const std::vector<RescuedFile> truth = RescueFiles({TruthTake(recording, skipped)});
    const std::vector<RescuedFile> files = RescueFiles({read});
    count.Files = truth.size();
    count.ExtraFiles = files.size() > truth.size() ? files.size() - truth.size() : 0;
    auto fault = [&](size_t n, const std::string& text) {
        count.FileUnreported += n;
        if (count.Worst.empty()) count.Worst = text;
    };
    for (const RescuedFile& file : files) {
        const RescuedFile* best = nullptr;
        for (const RescuedFile& t : truth) {
            if (Overlap(file, t) > 0 && (!best || Overlap(file, t) > Overlap(file, *best))) best = &t;
        }
        const std::string name = "file \"" + file.File.Name + "\"";
        // A data block without its header says that its kind and name are not known; its
        // bytes are a block's, counted with the blocks.
        if (file.NoHeader) continue;
        if (!best) {
            if (!file.Damaged()) fault(1, name + " is not on the tape, and is not called damaged");
            continue;
        }
        const TapeFile& want = best->File;
        const TapeFile& got = file.File;
        const bool headerNamed = std::any_of(file.Damage.begin(), file.Damage.end(),
                                             [](const FrameDamageAt& d) { return d.Offset < 0; });
        if ((got.Kind != want.Kind || got.Name != want.Name) && !headerNamed) {
            fault(1, name + ": kind or name wrong, and no header byte called damaged");
        }
        size_t wrong = 0;
        size_t right = 0;
        const size_t length = std::max(got.Data.size(), want.Data.size());
        // A text or program whose end is gone cannot know how much it lacks: an entry at the
        // cut names all of it. Machine code knows its length, and names each byte it lacks.
        const bool knownLength = got.Kind == TapeFileKind::Binary;
        const bool cutNamed = file.NoData || (!knownLength && Named(file, static_cast<int64_t>(got.Data.size())));
        for (size_t i = 0; i < length; ++i) {
            const bool same = i < got.Data.size() && i < want.Data.size() && got.Data[i] == want.Data[i];
            const bool named = Named(file, static_cast<int64_t>(i)) || (i >= got.Data.size() && cutNamed);
            if (!same && !named) ++wrong;
            if (same && named) ++right;
        }
        if (wrong > 0) {
            fault(wrong, name + ": " + std::to_string(wrong) + " bytes wrong, missing or extra unreported (" +
                             std::to_string(got.Data.size()) + " of " + std::to_string(want.Data.size()) +
                             " bytes)");
        }
        count.DamageOnRight += right;
        if (got.Kind == want.Kind && got.Name == want.Name && got.Data == want.Data && !file.Damaged()) {
            ++count.FilesWhole;
        }
    }
}

// The truth block that a block read overlaps most in time, or none.
const SignalBlock* TruthOf(const Recording& recording, const RescuedBlock& block, size_t& index) {
    const SignalBlock* best = nullptr;
    double most = 0;
    for (size_t b = 0; b < recording.Blocks.size(); ++b) {
        const double overlap = std::min(block.End, recording.Frames[b].back().End) -
                               std::max(block.Start, recording.Frames[b].front().Start);
        if (overlap > most) {
            most = overlap;
            best = &recording.Blocks[b];
            index = b;
        }
    }
    return best;
}

// Bytes of the blocks read that differ from the block on tape at their time, are missing or
// are extra, and that no damage names. A block with no block of the tape under it (an echo)
// is the files' matter: it can only make a file of its own.
void CountBlocks(const Recording& recording, const std::vector<RescuedBlock>& blocks, RunCount& count) {
    for (const RescuedBlock& block : blocks) {
        size_t index = 0;
        const SignalBlock* truth = TruthOf(recording, block, index);
        if (!truth) continue;
        std::vector<bool> named(std::max(block.Bytes.size(), truth->Payload.size()) + 1);
        for (const FrameDamage& damage : block.Damage) {
            if (damage.Offset < named.size()) named[damage.Offset] = true;
        }
        size_t unreported = 0;
        for (size_t i = 0; i < std::max(block.Bytes.size(), truth->Payload.size()); ++i) {
            const bool same = i < block.Bytes.size() && i < truth->Payload.size() &&
                              block.Bytes[i] == truth->Payload[i];
            // A block cut short names its cut: the frame where its signal went.
            const bool cutNamed = i >= block.Bytes.size() && !block.Damage.empty() &&
                                  block.Damage.back().Kind == FrameDamageKind::Dropout;
            if (!same && !named[i] && !cutNamed) ++unreported;
        }
        if (unreported > 0 && count.Worst.empty()) {
            count.Worst = "block " + std::to_string(index) + ": " + std::to_string(unreported) +
                          " bytes wrong, missing or extra unreported (" + std::to_string(block.Bytes.size()) +
                          " of " + std::to_string(truth->Payload.size()) + " bytes)";
        }
        count.BlockUnreported += unreported;
    }
}

RunCount Measure(const Condition& condition, const std::string& dir) {
    Recording recording = condition.Make(dir);
    const std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
    RunCount count;
    CountBlocks(recording, blocks, count);
    CountFiles(recording, blocks, condition.Lost, count);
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

std::string Percent(double part, double whole) {
    std::ostringstream text;
    text << std::fixed << std::setprecision(0) << (whole > 0 ? 100 * part / whole : 0) << " %";
    return text.str();
}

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
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--seeds") seeds = std::atoi(argv[i + 1]);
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
    for (const Condition& condition : conditions) {
        if (!only.empty() && std::string(condition.Name).find(only) == std::string::npos) continue;
        // A condition is noisy when its recording mixes noise in: only those change by seed.
        Noise() = {first, 0};
        try {
            (void)condition.Make(dir);
        } catch (const std::exception& e) {
            std::cerr << condition.Name << ": " << e.what() << "\n";
            return 2;
        }
        // Without noise a recording is the same in every run: once is enough.
        const int runs = Noise().Tracks == 0 ? 1 : seeds;
        Row row{condition.Name};
        for (int s = 0; s < runs; ++s) {
            Noise() = {first + static_cast<uint64_t>(s), 0};
            const RunCount count = Measure(condition, dir);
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
        rows.push_back(row);
        std::cout << std::flush;
    }
    std::filesystem::remove_all(dir);
    const std::string table = Table(rows, seeds);
    std::cout << "\n" << table;
    if (!tableFile.empty()) std::ofstream(tableFile) << table;
    std::cout << (sound ? "No run handed over a wrong byte unreported.\n"
                        : "Some runs handed over wrong bytes unreported.\n");
    return sound ? 0 : 1;
}
