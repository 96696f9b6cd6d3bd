// The rescue as a report: one self-contained HTML page (the recordings, the files in a
// table, the level along each take, a half-wave histogram per file and the signal of each
// damaged frame, its pictures SVG documents in data URIs), and the same pictures as PNG files
// in a folder.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/step_report.h"
#include "report/canvas.h"
#include "rescue/rescue_step.h"

// What a page may take: a rescue with a great many damaged spots pictures those that fit
// (in tape order, after the level and every file's histogram) and lists the others.
inline constexpr size_t kReportPageBytes = 1'900'000;
// At most so many damaged spots without a picture are listed; the log and --json give all.
inline constexpr size_t kListedSpots = 2000;

struct ReportPage {
    std::string Html;
    size_t Spots = 0;          // the damaged spots of all files
    size_t PicturedSpots = 0;  // of them, with a picture of their frame
};

// The page. Draws every picture that it holds (throws StepFailure when nothing can draw
// them); each picture drawn moves the report's progress on.
ReportPage TapeReportPage(const RescueRequest& request, const RescueOutcome& outcome,
                          StepReport& report, size_t budget = kReportPageBytes);

// A picture of the rescue as a file: its name in the folder, which sorts in tape order
// ("level.png", "level-2.png" for the second take, "01-GAME-halfwaves.png",
// "01-GAME-damage-1.png", the damaged spots numbered as in the file, with as many digits as
// the file's last needs), and how to draw it.
struct PictureFile {
    std::string Name;
    enum Kind { Level, HalfWaves, Waveform } Of = Level;
    size_t Take = 0;   // Level: the take
    size_t Index = 0;  // HalfWaves, Waveform: the file, numbered from 1
    size_t Spot = 0;   // Waveform: into DamageSpotsOf the file
};
std::vector<PictureFile> PictureFilesOf(const RescueOutcome& outcome);
Picture DrawPictureFile(const RescueOutcome& outcome, const PictureFile& file, PictureFormat format);

// The failure line's text when `path` is one of the rescue's recordings, else empty.
std::string RecordingRefusal(const RescueRequest& request, const std::string& path);

// The steps, after a rescue that did not fail: the page written to `path`, the pictures
// written as PNG files into `directory` (made when missing). Each replaces a file of its
// name only once it is complete, refuses to replace a recording of the rescue, and logs
// what it wrote; false after its failure line ("Cannot write R.html: ...").
bool WriteTapeReport(const std::string& path, const RescueRequest& request,
                     const RescueOutcome& outcome, StepReport& report);
bool WriteTapePictures(const std::string& directory, const RescueRequest& request,
                       const RescueOutcome& outcome, StepReport& report);
