// The report's recordings for its end-to-end tests: a tape of one machine-code file laid out
// by the rescue corpus, with a hole in its data where a test wants one, as a RAW file.
#pragma once

#include <string>
#include <string_view>

#include "rescue_corpus.h"

namespace report_corpus {

// A machine-code file named `name` of 600 bytes at `baud`, with `hole` seconds of silence
// from the start of its data byte 200 (none for 0), written to `path`.
inline rescue_corpus::Recording WriteTape(const std::string& path, std::string_view name,
                                          double baud = rescue_corpus::kStandardBaud,
                                          double hole = 0) {
    using namespace rescue_corpus;
    Bytes data{0x00, 0x90, 0x57, 0x92, 0x00, 0x90};
    for (int i = 0; i < 600; ++i) data.push_back(static_cast<uint8_t>(i * 37 + 11));
    Recording recording = Synthesize(FileBlocks(cassette::kTypeBinary, name, {data}, baud));
    // A second of silence after it, as a recording goes on after the tape's end.
    recording.Samples.insert(recording.Samples.end(), size_t(recording.Rate), 0.0f);
    if (hole > 0) CutHole(recording, recording.Frames[1][206].Start, hole);
    WriteRaw(path, recording.Samples);
    return recording;
}

}  // namespace report_corpus
