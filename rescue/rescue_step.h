// The rescue: every file off the recordings of a tape (each channel of each one a take of
// its own), each frame from a take that read it cleanly, every doubtful frame in the log,
// and the files written into one folder: each as unpack writes it, numbered in tape order,
// and the whole tape as tape.cas and tape.tsx.
#pragma once

#include <string>
#include <vector>

#include "core/step_report.h"
#include "rescue/frame_runs.h"
#include "rescue/rescued_tape.h"
#include "rescue/takes.h"

struct RescueRequest {
    std::vector<std::string> Recordings;  // one take or more of the same tape
    std::string Directory;  // empty: beside the first recording, its name and ".files"
    bool Replace = false;   // existing files may be replaced
};

enum class RescueResult {
    Clean,         // files found and written, none damaged
    Damaged,       // files found and written, some damaged
    NothingFound,  // the recordings were read, and they hold no file
    Failed,        // a recording could not be read, or the files could not be written
};

struct RescueOutcome {
    RescueResult Result = RescueResult::Failed;
    std::string Directory;  // where the files go, with its separator (FolderPrefix)
    std::vector<RescuedFile> Files;
    // The native files of each file, its own first (a BASIC program's image, then its
    // listing); none for a file that has no data.
    std::vector<std::vector<std::string>> Paths;
    std::vector<std::string> Takes;  // how the log names each take
    std::vector<SignalLevels> Levels;  // each take's level along its recording
    // Every line logged about a file, as logged, with the file's index in Files.
    std::vector<std::pair<std::string, size_t>> FileLines;
};

// The recordings as the lines name them: "GAME.wav, SIDE2.wav".
std::string RecordingsText(const std::vector<std::string>& recordings);

// "GAME.wav.files/" beside "GAME.wav" ("GAME.wav.files\" on Windows).
std::string DefaultRescueDirectory(const std::string& recording);

// "NN-NAME.EXT": the names of a file's native files in the folder, numbered from 1.
std::vector<std::string> RescuedFileNames(const RescuedFile& file, size_t number);
// "NN-NAME": their name without the extension.
std::string RescuedFileStem(const RescuedFile& file, size_t number);

// How the log names a damaged spot of file `index` of the outcome (numbered from 1 there):
// "BASIC file 1 "GAME  ", bytes 100 to 102 at 5.250 to 5.277 s: cut by a dropout", with
// " in TAKE" before the colon when another take than the file's read it.
std::string DamageSpotText(const RescueOutcome& outcome, size_t index, const DamageSpot& spot);

inline constexpr std::string_view kTapeCasName = "tape.cas";
inline constexpr std::string_view kTapeTsxName = "tape.tsx";

// Reads every recording in one pass, puts the files together, logs each and writes them.
RescueOutcome RescueTape(const RescueRequest& request, StepReport& report);

// The same for takes read already.
RescueOutcome RescueTakes(const RescueRequest& request, const std::vector<Take>& takes,
                          StepReport& report);
