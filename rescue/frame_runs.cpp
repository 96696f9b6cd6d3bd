/*
 * Groups a file's damage into spots, whose indices then lead back to a stored waveform.
 */
#include "rescue/frame_runs.h"

std::vector<DamageSpot> DamageSpotsOf(const RescuedFile& file) {
    return FrameRunsOf(file, file.Damage, [](const FrameDamageAt& last, const FrameDamageAt& next) {
        return next.Kind == last.Kind && next.Take == last.Take;
    });
}

const FrameWaveform* WaveformOf(const RescuedFile& file, const DamageSpot& spot) {
    for (size_t i = spot.First; i <= spot.Last && i < file.Damage.size(); ++i) {
        // The raw pointer is borrowed: it stays valid only while a shared owner, such as this
        // entry, lives.
        if (file.Damage[i].Waveform) return file.Damage[i].Waveform.get();
    }
    return nullptr;
}
