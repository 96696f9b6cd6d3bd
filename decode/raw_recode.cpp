// Raw recode: every sample reduced to its sign, as +5000, -5000 or 0. A RAW recording is
// squared as it stands; any other recording is first made 16-bit mono at 44100 Hz.
#include <algorithm>
#include <bit>
#include <optional>

#include "text/cp866.h"
#include "audio/recording_names.h"
#include "audio/recording_source.h"
#include "core/file_step.h"
#include "core/log_lines.h"
#include "core/step_frame.h"
#include "decode/decoders.h"
#include "format/cassette.h"

namespace {

constexpr size_t kProgressBlock = 512;  // progress is set once per block of this size
constexpr size_t kReadSize = 512 * kProgressBlock;  // read and written past the file buffers

// Branch-free, so that the compiler can square many samples at once.
void SquareSamples(int16_t* samples, size_t count) {
    static_assert(cassette::kHigh == -cassette::kLow);
    for (size_t i = 0; i < count; ++i) {
        int sign = (samples[i] > 0) - (samples[i] < 0);
        samples[i] = static_cast<int16_t>(sign * cassette::kHigh);
    }
}

void Recode(InputFile& input, OutputFile& output, StepReport& report) {
    static_assert(std::endian::native == std::endian::little);
    ProgressMeter progress(report, input.Size());
    AlignedBuffer buffer(kReadSize);
    uint8_t* bytes = buffer.Data();
    auto block = reinterpret_cast<int16_t*>(bytes);  // little-endian, as the host keeps them
    uint64_t position = 0;
    for (size_t got; (got = input.Read(bytes, kReadSize)) > 0;) {
        SquareSamples(block, got / 2);  // an odd last byte stays as it was
        output.Write(bytes, got);
        for (size_t done = 0; done < got; done += kProgressBlock) {
            progress.Update(position + std::min(done + kProgressBlock, got));
        }
        position += got;
    }
}

// The step's opening lines: what it reads and what it writes.
void LogRecodeLines(const StepNames& names, StepReport& report) {
    report.AddLine(BulletLine("Open file " + FileNameToText(names.FileName) + " for recode"));
    report.AddLine(BulletLine("Write to " + FileNameToText(names.MsrName)));
}

bool RecodeRawFile(const StepNames& names, StepReport& report) {
    FileStep step{"Recode RAW file", names.FileName, names.MsrName, nullptr,
                  [&](InputFile& input, OutputFile& output) { Recode(input, output, report); },
                  [&] { LogRecodeLines(names, report); }};
    return RunFileStep(step, report);
}

// The file's format and the channel taken are logged once the file is open.
bool RecodeAudioFile(const StepNames& names, StepReport& report, ChannelChoice channel) {
    std::optional<RecordingSource> opened;
    auto check = [&] {
        ThrowIfRefused(SameFileRefusal(names.FileName, names.MsrName));
        opened.emplace(names.FileName, channel);
    };
    return RunCheckedStep("Recode audio file", report, check, [&] { LogRecodeLines(names, report); },
                          [&] {
        RecordingSource& source = *opened;
        report.AddLine(BulletLine("Reading " + source.FormatText()));
        report.AddLine(BulletLine("Channel: " + source.ChannelText()));
        OutputFile output(names.MsrName);
        const uint64_t frames = source.Frames();
        ProgressMeter progress(report, frames);
        for (auto block = source.NextBlock(); !block.empty(); block = source.NextBlock()) {
            SquareSamples(block.data(), block.size());
            output.Write(block.data(), block.size() * sizeof(int16_t));
            progress.Update(std::min(source.Position(), frames));
        }
        if (source.CutShort()) {
            report.AddLine(WarningLine("Cut short, read as far as it goes: " +
                                       FileNameToText(names.FileName)));
        }
        if (std::string complaint = source.DecoderComplaint(); !complaint.empty()) {
            report.AddLine(WarningLine(complaint));
        }
        progress.Update(frames);
        output.Commit();
    });
}

}  // namespace

bool RawRecode(StepNames& names, StepReport& report) {
    return RawRecodeWithChannel(names, report, ChannelChoice::Strongest);
}

bool RawRecodeWithChannel(StepNames& names, StepReport& report, ChannelChoice channel) {
    names.MsrName = DerivedName(names.FileName, "MSR");
    bool done = IsRawRecordingName(names.FileName) ? RecodeRawFile(names, report)
                                                   : RecodeAudioFile(names, report, channel);
    if (!done) return false;
    report.AddLine(BulletLine("You can rename *.MSR file to *.RAW file for writing to cassette"));
    return true;
}
