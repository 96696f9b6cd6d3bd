#include "rescue/takes.h"

#include <algorithm>

#include "text/cp866.h"
#include "audio/channel_choice.h"
#include "audio/recording_channels.h"
#include "core/log_lines.h"

std::string TakeText(const Take& take) {
    std::string text = FileNameToText(take.Recording);
    if (take.Channels > 1) text += ", " + ChannelName(take.Channel);
    return text;
}

std::vector<Take> ReadTakes(const std::vector<std::string>& recordings, StepReport& report) {
    // Each recording has an equal share of the bar, whatever its length.
    constexpr uint64_t kShare = 1'000'000;
    ProgressMeter progress(report, kShare * recordings.size());
    std::vector<Take> takes;
    for (size_t r = 0; r < recordings.size(); ++r) {
        RecordingChannels recording(recordings[r]);
        report.AddLine(BulletLine("Reading " + FileNameToText(recordings[r]) + ": " +
                                  recording.FormatText()));
        const int channels = recording.Channels();
        std::vector<std::unique_ptr<RescueDecoder>> decoders;
        const size_t first = takes.size();
        for (int c = 0; c < channels; ++c) {
            decoders.push_back(std::make_unique<RescueDecoder>(recording.SampleRate()));
            Take& take = takes.emplace_back();
            take.Recording = recordings[r];
            take.Channel = c;
            take.Channels = channels;
        }
        auto collect = [&] {
            for (int c = 0; c < channels; ++c) {
                std::vector<RescuedBlock> blocks = decoders[size_t(c)]->TakeBlocks();
                auto& kept = takes[first + size_t(c)].Blocks;
                for (RescuedBlock& block : blocks) kept.push_back(std::move(block));
            }
        };
        const uint64_t size = recording.Frames();
        while (recording.Next()) {
            for (int c = 0; c < channels; ++c) decoders[size_t(c)]->Feed(recording.Samples(c));
            collect();
            const uint64_t done = std::min(recording.Position(), size);
            progress.Update(kShare * r + (size == 0 ? kShare : done * kShare / size));
        }
        for (auto& decoder : decoders) decoder->Finish();
        collect();
        for (int c = 0; c < channels; ++c) {
            takes[first + size_t(c)].Levels = decoders[size_t(c)]->Levels();
        }
        if (recording.CutShort()) {
            report.AddLine(WarningLine("Cut short, read as far as it goes: " +
                                       FileNameToText(recordings[r])));
        }
        if (std::string complaint = recording.DecoderComplaint(); !complaint.empty()) {
            report.AddLine(WarningLine(complaint));
        }
        progress.Update(kShare * (r + 1));
    }
    return takes;
}
