// The words for what a rescued tape lacks, as the log, the tape view and the report say them:
// where a frame stands, what is wrong with it, and the damage of all the files told at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rescue/rescue_decoder.h"
#include "rescue/rescued_tape.h"

// Where a frame stands as a text: "byte 12", "header byte 3" (the ten type bytes, then the
// name), "address byte 2" (machine code: load, end and execution address); and a run of them,
// "bytes 12 to 14" (within one part).
std::string FramePlaceText(const RescuedFile& file, int64_t offset);
std::string FramesPlaceText(const RescuedFile& file, int64_t first, int64_t last);

// What is wrong with a damaged frame, as the log says it: "bad stop bit", "cut by a dropout".
std::string DamageKindText(FrameDamageKind kind);

// "1 frame", "3 frames".
std::string FramesText(uint64_t count);

// The damage of all the files of a tape.
struct DamageTotals {
    size_t DamagedFiles = 0;   // RescuedFile::Damaged
    size_t DamagedFrames = 0;
    size_t MendedFrames = 0;
};
DamageTotals DamageTotalsOf(const std::vector<RescuedFile>& files);

// "none damaged", or "2 of them damaged (5 frames)" with `within` after the frames
// (" in 3 damaged spots").
std::string DamagedFilesText(const DamageTotals& totals, std::string_view within = {});
// "; 4 frames mended from other takes", or nothing when none was.
std::string MendedFramesText(const DamageTotals& totals);
