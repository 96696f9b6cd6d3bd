// Conditions of real tapes that the measurement runs beside the corpus's table: what users'
// recordings met (a worn head's azimuth, print-through, clicks, lossy files, a head clog,
// motor hum). They join the tests' table once the decoder reads them as it should.
#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "rescue_conditions.h"
#include "rescue_corpus.h"

namespace rescue_corpus {

// A machine-code file of `size` bytes, its image of every value.
inline std::vector<SignalBlock> LongCodeTape(size_t size) {
    Bytes image = PatternBytes(size);
    return FileBlocks(cassette::kTypeBinary, "LONG", CodeDataBlocks(image));
}

// A faint copy of the whole signal `delay` seconds later, `decibels` below it: the layer of
// tape wound over it printed through.
inline void AddPrintThrough(Recording& recording, double delay, double decibels) {
    const auto shift = static_cast<size_t>(delay * recording.Rate);
    const auto gain = static_cast<float>(std::pow(10, decibels / 20));
    std::vector<float> copy = recording.Samples;
    for (size_t i = shift; i < recording.Samples.size(); ++i) recording.Samples[i] += gain * copy[i - shift];
}

// Clicks: impulses of a few samples, `times` the signal's peak, `perSecond` at random places
// (of the noise's seed, so that each run has its own).
inline void AddClicks(Recording& recording, double perSecond, double times) {
    std::mt19937_64 generator(Noise().Seed * 31 + 7);
    const double seconds = static_cast<double>(recording.Samples.size()) / recording.Rate;
    std::uniform_real_distribution<double> place(0, seconds);
    const auto width = std::max<size_t>(1, static_cast<size_t>(recording.Rate / 20000));
    for (int n = 0; n < static_cast<int>(perSecond * seconds); ++n) {
        const auto at = static_cast<size_t>(place(generator) * recording.Rate);
        const float sign = n % 2 ? 1.0f : -1.0f;
        for (size_t i = at; i < std::min(recording.Samples.size(), at + width); ++i) {
            recording.Samples[i] = sign * static_cast<float>(times * kAmplitude);
        }
    }
}

inline const std::vector<Condition>& Trials() {
    static const std::vector<Condition> trials = {
        {"DropoutsOf15MillisecondsAt20DecibelsDown",
         [](const std::string&) {
             Recording r = Notes();
             AddDropouts(r, 3.1, 1.5, 0.015, 0.1);
             return r;
         }},
        {"PrintThrough30DecibelsDown",
         [](const std::string& d) {
             Recording r = Synthesize(Joined(NotesTape(), CodeTape()));
             AddPrintThrough(r, 0.7, -30);
             AddNoise(r, d, -45);
             return r;
         }},
        {"ClicksThreeASecondFourTimesThePeak",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -30);
             AddClicks(r, 3, 4);
             return r;
         }},
        {"Mp3At32Kbps",
         [](const std::string& d) { return WithSox(Notes(), d, {}, 0, {"-t", "mp3", "-C", "32"}); }},
        {"Mp3At64KbpsCode",
         [](const std::string& d) { return WithSox(Synthesize(CodeTape()), d, {}, 0, {"-t", "mp3", "-C", "64"}); }},
        {"OggAtItsLowestQuality",
         [](const std::string& d) { return WithSox(Notes(), d, {}, 0, {"-t", "ogg", "-C", "-1"}); }},
        {"HeadClogForTwoSecondsInCode",
         [](const std::string& d) {
             Recording r = Synthesize(LongCodeTape(1000));
             AddClog(r, r.Frames[1][300].Start, 2, 800, 0.1);
             AddNoise(r, d, -30);
             return r;
         }},
        {"DropoutOfEightTenthsInCode",
         [](const std::string& d) {
             Recording r = Synthesize(LongCodeTape(1000));
             AddDropouts(r, r.Frames[1][400].Start, 1000, 0.8, 0.01);
             AddNoise(r, d, -30);
             return r;
         }},
        {"MotorHumAt100HzWithHarmonicsAtTheSignalsLevel",
         [](const std::string& d) {
             Recording r = Notes();
             AddHum(r, 100, kAmplitude);
             AddHum(r, 200, kAmplitude / 2);
             AddHum(r, 300, kAmplitude / 3);
             AddNoise(r, d, -30);
             return r;
         }},
        {"NoiseAtTheEdgeTwoDecibelsBelow",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -2);
             return r;
         },
         Expect::Noisy},
        {"AzimuthAt2400BaudTrebleGoneAbove5000",
         [](const std::string& d) {
             Recording r = WithSox(Synthesize(NotesTape(2400), 96000), d,
                                   {"sinc", "-5000", "lowpass", "5000", "lowpass", "5000", "allpass", "2400", "1q",
                                    "allpass", "3600", "1q", "allpass", "4800", "1q", "allpass", "6000", "1q"},
                                   48000);
             AddNoise(r, d, -30);
             return r;
         }},
    };
    return trials;
}

}  // namespace rescue_corpus
