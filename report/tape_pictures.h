// The pictures of a rescued tape, drawn from what the rescue decoder measured: the level
// along each take's recording with the files' spans and the damaged spots, the half-wave
// lengths of each file, and the signal of each damaged frame with its cells and bits.
// Each kind has a colour of its own for what it measures, so that a picture shows (and a
// test finds) which it is.
#pragma once

#include <cstddef>

#include "report/canvas.h"
#include "rescue/rescue_step.h"

namespace picture_colors {
inline constexpr Color kLevel{46, 139, 87};     // the level's area
inline constexpr Color kHalfWaves{58, 95, 205};  // the histogram's bars
inline constexpr Color kSignal{232, 163, 60};   // the waveform's area
inline constexpr Color kDamage{214, 32, 32};    // damaged spots, doubtful bits
}  // namespace picture_colors

// The level of take `take` (an index into outcome.Levels) along its recording, in dB below
// full scale, on a time axis; under it the spans of the files that the take holds (number
// and tape name), and each damaged spot read from the take as a red mark.
Picture LevelPicture(const RescueOutcome& outcome, size_t take, PictureFormat format);

// The half-wave lengths of file `index` (numbered from 1) in microseconds, with the two
// peaks and the lengths the decoder worked with at the file's rate: Short, Boundary, Long.
Picture HalfWavePicture(const RescueOutcome& outcome, size_t index, PictureFormat format);

// A damaged spot of file `index` by its frame's signal as the decoder saw it (`waveform`,
// WaveformOf the spot): the samples, the half-waves numbered, the 11 cells with the bits
// they read, the doubtful ones red, and the byte; titled as the log names the spot.
Picture WaveformPicture(const RescueOutcome& outcome, size_t index, const DamageSpot& spot,
                        const FrameWaveform& waveform, PictureFormat format);
