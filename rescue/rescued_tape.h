// The files of a rescued tape: the blocks of every take lined up with each other, each frame
// taken from a take that read it cleanly, and the blocks put together into files the way the
// containers do, but keeping every file whatever it lacks, and saying what it lacks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/tape.h"
#include "rescue/rescue_decoder.h"
#include "rescue/takes.h"

// Where a frame of a file stands: its byte's offset in the file's data (TapeFile::Data: a
// BASIC program's block, the text, machine code from its load address, a custom block), the
// bytes ahead of the data counted back from it: a header block's 16 bytes at -16 to -1, and
// ahead of machine code its header at -22 to -7 and its three addresses at -6 to -1.
struct FrameDamageAt {
    int64_t Offset = 0;
    double Time = 0;  // seconds in its take's recording
    size_t Take = 0;  // the take whose reading of the frame was kept
    FrameDamageKind Kind = FrameDamageKind::UnclearBit;
    std::shared_ptr<const FrameWaveform> Waveform;  // as its take's decoder kept it, if it did
};

// A frame that the file's own take did not read cleanly (or did not read at all: its block
// was cut), taken from another take that read it cleanly.
struct MendedFrame {
    int64_t Offset = 0;
    // Seconds in take In: where it told of the frame's loss, else (past a cut) where its
    // frame would have stood.
    double Time = 0;
    size_t From = 0;  // the take it came from
    size_t In = 0;    // the take that lacked it: its block's first reading
};

// Where one take read a file or a block: from its first leader to its last stop bit, in the
// seconds of that take's recording.
struct TakeReading {
    size_t Take = 0;
    double Start = 0;
    double End = 0;
};

struct RescuedFile {
    // Its kind, name and data as unpack holds them; in Blocks a place for each of its blocks
    // in order, with the timing measured.
    TapeFile File;
    size_t Take = 0;    // the take its times are of: the first that holds its first block
    double Start = 0;   // seconds: where its first leader starts
    double End = 0;     // seconds: where its last block ends
    double HeaderBaud = 0;  // 0 for a custom block
    double Baud = 0;        // of its data, or of its header when it has none
    bool NoData = false;    // a header without a data block after it
    bool NoHeader = false;  // a data block that its header was not near or not laid out for
    // What its signal was like in its take: the level and signal-to-noise ratio of its data
    // block (of its only block when it has one), the half-waves of all its blocks.
    double Level = 0;
    double SignalToNoise = 0;
    HalfWaveHistogram HalfWaves{};
    std::vector<FrameDamageAt> Damage;  // by offset
    std::vector<MendedFrame> Mended;    // by offset
    // Each take that read any of its blocks, by take: so a take shows the files it read
    // also where they are another take's.
    std::vector<TakeReading> Readings;
    std::vector<std::string> Notes;     // what it lacks or has too much of, for warnings

    bool Damaged() const { return !Damage.empty() || NoData || NoHeader; }
};

// The part of a file that the frame at `offset` stands in, and its byte's number there.
struct FramePlace {
    enum Part { Header, Addresses, Data } In = Data;
    int64_t Number = 0;
};
FramePlace FramePlaceOf(const RescuedFile& file, int64_t offset);

// Echoes of blocks printed through from the next layer of tape, passed over.
struct PrintThrough {
    size_t Echoes = 0;
    double Decibels = 0;  // how far below the blocks they echo, on the mean
};

// The files on the tape, in its order. A block found in several takes is lined up across
// them by its place on the tape, so a take that starts late or misses a block takes its place
// as well, and a block read by several takes is one block.
// The echoes of print-through are left out, and counted in `echoes` when it is given.
std::vector<RescuedFile> RescueFiles(const std::vector<Take>& takes,
                                     PrintThrough* echoes = nullptr);
