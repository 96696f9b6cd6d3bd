// The rescue decoder's corpus of conditions: the encoders' recordings and synthesized ones,
// each put through a condition of a real tape, and the comparison of what the decoder read
// with what the recording holds. The tests run each once, with sox's repeatable noise; the
// measurement (tests/measure) runs the noisy ones under many fresh noises.
#pragma once

#include <cmath>
#include <functional>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/names.h"
#include "encode/encoders.h"
#include "rescue_corpus.h"
#include "test_support.h"

namespace rescue_corpus {

inline Bytes NoteText() {
    Bytes text;
    const std::string line = "10 PRINT \"THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG\"\r\n";
    for (size_t i = 0; text.size() < 600; ++i) {
        for (char c : line) text.push_back(static_cast<uint8_t>(c));
        text.push_back(static_cast<uint8_t>('0' + i % 10));
    }
    text.resize(600);
    return text;
}

// A machine-code image whose bytes take every value.
inline Bytes CodeImage() {
    Bytes image = PatternBytes(400);
    image[0] = 0x00;
    image[1] = 0xFF;
    return image;
}

inline std::vector<Bytes> CodeDataBlocks(const Bytes& image) {
    const uint16_t end = static_cast<uint16_t>(cassette::kBinaryLoadAddress + image.size() - 1);
    Bytes block{0x00, 0x90, static_cast<uint8_t>(end & 0xFF), static_cast<uint8_t>(end >> 8), 0x00, 0x90};
    block.insert(block.end(), image.begin(), image.end());
    return {block};
}

inline std::vector<SignalBlock> NotesTape(double baud = kStandardBaud, bool inverted = false) {
    return FileBlocks(cassette::kTypeText, "NOTES", TextDataBlocks(NoteText()), baud, inverted);
}

inline std::vector<SignalBlock> CodeTape(double baud = kStandardBaud, bool inverted = false) {
    return FileBlocks(cassette::kTypeBinary, "PROG", CodeDataBlocks(CodeImage()), baud, inverted);
}

inline std::vector<SignalBlock> Joined(std::vector<SignalBlock> first, const std::vector<SignalBlock>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// What the decoder made of a recording, set beside what it holds.
struct Reading {
    bool SameBlocks = true;     // every block found, each as long as it is
    size_t DamageElsewhere = 0; // damage reported away from every trouble
    size_t Wrong = 0;           // bytes read as another value
    size_t WrongUnreported = 0; // of those, the ones no damage names
    size_t Damaged = 0;
    std::vector<double> DamageTimes;
    std::string Text;
};

inline Reading Compare(const Recording& recording, const std::vector<RescuedBlock>& blocks, size_t skipped = 0) {
    Reading reading;
    std::ostringstream text;
    std::ostringstream damageText;
    const size_t expected = recording.Blocks.size() - skipped;
    if (blocks.size() != expected) reading.SameBlocks = false;
    text << blocks.size() << "/" << expected << " blocks";
    for (size_t b = 0; b < std::min(blocks.size(), expected); ++b) {
        const Bytes& truth = recording.Blocks[b + skipped].Payload;
        const RescuedBlock& block = blocks[b];
        if (block.Bytes.size() != truth.size()) {
            reading.SameBlocks = false;
            text << "; block " << b << " has " << block.Bytes.size() << " of " << truth.size() << " bytes";
        }
        std::vector<bool> reported(block.Bytes.size());
        const double frameSeconds = cassette::kFrameBits / recording.Blocks[b + skipped].Baud;
        for (const FrameDamage& damage : block.Damage) {
            if (damage.Offset < reported.size()) reported[damage.Offset] = true;
            bool near = false;
            for (auto [from, to] : recording.Troubles) {
                // The frame the trouble begins in, to the frames in which the clock takes
                // hold again after it.
                near |= damage.Time > from - 1.5 * frameSeconds && damage.Time < to + 3 * frameSeconds;
            }
            if (!near) ++reading.DamageElsewhere;
            reading.DamageTimes.push_back(damage.Time);
            damageText << " " << b << ":" << damage.Offset << "@" << damage.Time << "/"
                       << static_cast<int>(damage.Kind);
        }
        reading.Damaged += block.Damage.size();
        for (size_t i = 0; i < std::min(truth.size(), block.Bytes.size()); ++i) {
            if (block.Bytes[i] != truth[i]) {
                ++reading.Wrong;
                if (!reported[i]) {
                    ++reading.WrongUnreported;
                    text << "; byte " << i << " of block " << b << " read wrong, unreported";
                }
            }
        }
    }
    text << ", " << reading.Wrong << " wrong (" << reading.WrongUnreported << " unreported), "
         << reading.Damaged << " damaged (" << reading.DamageElsewhere << " away from the troubles)"
         << damageText.str();
    reading.Text = text.str();
    return reading;
}


enum class Expect {
    Exact,     // every block, every byte, and no damage
    Reported,  // every block at its length; every byte read wrong is among the damaged,
               // and damage only where the recording was harmed on purpose
    Noisy,     // the same, with damage anywhere: noise near the limit makes a doubt here
               // and there
};

struct Condition {
    const char* Name;
    std::function<Recording(const std::string& dir)> Make;
    Expect Outcome = Expect::Exact;
    size_t Lost = 0;  // blocks at the start that the recording does not hold whole
    // Its phase smeared (a worn head's azimuth): the filter delays the signal and turns the
    // tones' phase, so the times and the polarity read are the filter's, not the tape's.
    bool Smeared = false;
};

inline void PrintTo(const Condition& condition, std::ostream* out) {
    static const char* const kOutcomes[] = {"exact", "damage reported", "noisy"};
    *out << condition.Name << ", " << kOutcomes[size_t(condition.Outcome)];
    if (condition.Lost > 0) *out << ", the first " << condition.Lost << " block(s) not whole";
}

inline Recording Notes() { return Synthesize(NotesTape()); }

inline Recording WithSox(Recording recording, const std::string& dir, std::vector<std::string> effects,
                  double rate = 0, const std::vector<std::string>& format = {}) {
    Sox(recording, dir, effects, rate, format);
    return recording;
}

inline const std::vector<Condition>& Conditions() {
    static const std::vector<Condition> conditions = {
        {"Clean", [](const std::string&) { return Notes(); }},
        {"CleanMachineCode", [](const std::string&) { return Synthesize(CodeTape()); }},
        {"TheEncodersRecordingAsMuLawAt8000",
         [](const std::string& d) {
             WriteFileBytes(d + "/PROG.COM", CodeImage());
             StepNames names;
             RecordingReport report;
             if (!EncodeBinaryFile(d + "/PROG.COM", names, report)) throw std::runtime_error("no recording");
             Recording r = Synthesize(CodeTape());
             r.Samples = RawSamples(ReadFileBytes(names.MsrName));
             Sox(r, d, {}, 8000, {"-t", "wav", "-e", "mu-law"});
             return r;
         }},
        {"EightBitsAt22050",
         [](const std::string& d) {
             return WithSox(Notes(), d, {"vol", "3"}, 22050, {"-t", "wav", "-e", "unsigned", "-b", "8"});
         }},
        {"Inverted",
         [](const std::string& d) {
             Recording r = WithSox(Notes(), d, {"vol", "-1"});
             for (SignalBlock& block : r.Blocks) block.Inverted = true;
             return r;
         }},
        {"HalfPercentOfFullScale",
         [](const std::string& d) { return WithSox(Notes(), d, {"vol", std::to_string(0.005 / kAmplitude)}); }},
        {"HardClipping", [](const std::string& d) { return WithSox(Synthesize(CodeTape()), d, {"vol", "40"}); }},
        {"DcOffsetOfAQuarter",
         [](const std::string&) {
             Recording r = Notes();
             AddHum(r, 50, 0, kAmplitude / 4);
             return r;
         }},
        {"Hum50HzAtAThird",
         [](const std::string&) {
             Recording r = Notes();
             AddHum(r, 50, kAmplitude / 3);
             return r;
         }},
        {"Hum60HzAtAThirdWithDc",
         [](const std::string&) {
             Recording r = Synthesize(CodeTape());
             AddHum(r, 60, kAmplitude / 3, -kAmplitude / 4);
             return r;
         }},
        {"DeckBand200To3000",
         [](const std::string& d) { return WithSox(Notes(), d, {"highpass", "200", "lowpass", "3000"}); }},
        {"DeckBand200To4000Code",
         [](const std::string& d) { return WithSox(Synthesize(CodeTape()), d, {"highpass", "200", "lowpass", "4000"}); }},
        {"NoiseTenDecibelsBelow",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -10);
             return r;
         }},
        {"NoiseTenDecibelsBelowCode",
         [](const std::string& d) {
             Recording r = Synthesize(CodeTape());
             AddNoise(r, d, -10);
             return r;
         }},
        {"TenPercentFast", [](const std::string& d) { return WithSox(Notes(), d, {"speed", "1.1"}); }},
        {"TenPercentSlow", [](const std::string& d) { return WithSox(Synthesize(CodeTape()), d, {"speed", "0.9"}); }},
        {"WowAndFlutter",
         [](const std::string&) {
             return Synthesize(NotesTape(), cassette::kSampleRate, Motion{1, 0.03, 0.5, 0.005, 10});
         }},
        {"WowAndFlutterCode",
         [](const std::string&) {
             return Synthesize(CodeTape(), cassette::kSampleRate, Motion{1, 0.03, 0.5, 0.005, 10});
         }},
        {"Rate8000", [](const std::string& d) { return WithSox(Notes(), d, {}, 8000); }},
        {"Rate11025", [](const std::string& d) { return WithSox(Synthesize(CodeTape()), d, {}, 11025); }},
        {"Rate22050", [](const std::string& d) { return WithSox(Notes(), d, {}, 22050); }},
        {"Rate48000", [](const std::string& d) { return WithSox(Notes(), d, {}, 48000); }},
        {"Rate96000", [](const std::string& d) { return WithSox(Synthesize(CodeTape()), d, {}, 96000); }},
        {"Rate192000", [](const std::string& d) { return WithSox(Notes(), d, {}, 192000); }},
        {"Baud2400", [](const std::string&) { return Synthesize(NotesTape(2400)); }},
        {"Baud900", [](const std::string&) { return Synthesize(CodeTape(900)); }},
        {"Baud1500", [](const std::string&) { return Synthesize(NotesTape(1500)); }},
        {"Baud3000",
         [](const std::string& d) { return WithSox(Synthesize(CodeTape(3000), 96000), d, {}, 44100); }},
        {"HeaderAt1200DataAt2400",
         [](const std::string&) {
             std::vector<SignalBlock> tape = CodeTape(1200);
             tape[1].Baud = 2400;
             return Synthesize(tape);
         }},
        {"Baud2400DeckBand",
         [](const std::string& d) {
             return WithSox(Synthesize(NotesTape(2400), 96000), d, {"highpass", "200", "lowpass", "4000"}, 48000);
         }},
        {"Baud2400Noise",
         [](const std::string& d) {
             Recording r = WithSox(Synthesize(NotesTape(2400), 96000), d, {}, 48000);
             AddNoise(r, d, -10);
             return r;
         }},
        {"Baud2400DeckBandAndNoise",
         [](const std::string& d) {
             Recording r = WithSox(Synthesize(NotesTape(2400), 96000), d,
                                   {"highpass", "200", "lowpass", "4000"}, 48000);
             AddNoise(r, d, -10);
             return r;
         },
         Expect::Noisy},
        {"Rate8000Noise",
         [](const std::string& d) {
             Recording r = WithSox(Notes(), d, {}, 8000);
             AddNoise(r, d, -10);
             return r;
         },
         Expect::Noisy},
        {"Baud2400Rate16000",
         [](const std::string& d) { return WithSox(Synthesize(CodeTape(2400), 96000), d, {}, 16000); }},
        {"Baud2400Rate22050Noise",
         [](const std::string& d) {
             Recording r = WithSox(Synthesize(CodeTape(2400), 96000), d, {}, 22050);
             AddNoise(r, d, -10);
             return r;
         }},
        {"Baud3000FastDeckBand",
         [](const std::string& d) {
             return WithSox(Synthesize(CodeTape(3000), 96000), d, {"speed", "1.1", "highpass", "200", "lowpass", "4000"}, 44100);
         }},
        {"EverythingAtOnce",
         [](const std::string& d) {
             Recording r = Synthesize(NotesTape(), cassette::kSampleRate, Motion{1, 0.03, 0.5, 0.005, 10});
             Sox(r, d, {"highpass", "200", "lowpass", "3000", "speed", "0.93"}, 48000);
             AddHum(r, 50, kAmplitude / 3, kAmplitude / 4);
             AddNoise(r, d, -10);
             return r;
         }},
        {"TwoFilesPolarityChanging",
         [](const std::string&) { return Synthesize(Joined(NotesTape(), CodeTape(kStandardBaud, true))); }},
        {"FileRecordedTwice",
         [](const std::string& d) {
             Recording r = Synthesize(Joined(CodeTape(), CodeTape()));
             AddNoise(r, d, -15);
             return r;
         }},
        {"ThreeFilesWithGapsAndNoise",
         [](const std::string& d) {
             std::vector<SignalBlock> second = CodeTape(1200, true);
             second[0].GapSeconds = 2;
             std::vector<SignalBlock> third = NotesTape(2400);
             third[0].GapSeconds = 3.5;
             Recording r = Synthesize(Joined(Joined(NotesTape(), second), third));
             AddNoise(r, d, -12);
             return r;
         }},
        {"StartsInsideTheLeader",
         [](const std::string&) {
             Recording r = Notes();
             CutStart(r, r.Frames[0].front().Start - 0.2);
             return r;
         }},
        {"StartsInsideABlock",
         [](const std::string& d) {
             Recording r = Notes();
             CutStart(r, r.Frames[1][100].Start + 0.0031);
             AddNoise(r, d, -15);
             return r;
         },
         Expect::Exact, 2},
        {"StartsInsideTheHeader",
         [](const std::string&) {
             Recording r = Synthesize(CodeTape());
             CutStart(r, r.Frames[0][3].Start + 0.0005);
             return r;
         },
         Expect::Exact, 1},
        {"HoleOfThirtyMilliseconds",
         [](const std::string&) {
             Recording r = Notes();
             CutHole(r, r.Frames[2][100].Start + 0.002, 0.030);
             return r;
         },
         Expect::Reported},
        {"HoleOfAFifthOfASecondWithNoise",
         [](const std::string& d) {
             Recording r = Notes();
             CutHole(r, r.Frames[1][50].Start + 0.004, 0.2);
             AddNoise(r, d, -15);
             return r;
         },
         Expect::Reported},
        {"HoleOfAFifthOfASecondInWow",
         [](const std::string&) {
             Recording r = Synthesize(CodeTape(), cassette::kSampleRate, Motion{1, 0.03, 0.5, 0, 10});
             CutHole(r, r.Frames[1][150].Start + 0.001, 0.2);
             return r;
         },
         Expect::Reported},
        {"ClicksInNoise",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -15);
             for (double at = 0.3; at * r.Rate < static_cast<double>(r.Samples.size()); at += 0.37) {
                 const auto i = static_cast<size_t>(at * r.Rate);
                 r.Samples[i] += 0.8f;
                 r.Samples[i + 1] -= 0.5f;
                 r.Troubles.emplace_back(at, at + 2 / r.Rate);
             }
             return r;
         },
         Expect::Exact},
        {"Baud2400DeckBand200To3000",
         [](const std::string& d) {
             return WithSox(Synthesize(NotesTape(2400), 96000), d, {"highpass", "200", "lowpass", "3000"}, 44100);
         }},
        {"Baud2400DeckBand200To3000NoiseFifteenBelow",
         [](const std::string& d) {
             Recording r = WithSox(Synthesize(NotesTape(2400), 96000), d, {"highpass", "200", "lowpass", "3000"}, 44100);
             AddNoise(r, d, -15);
             return r;
         },
         Expect::Noisy},
        {"NoiseThreeDecibelsBelow",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -3);
             return r;
         }},
        {"Baud3000At22050Noise",
         [](const std::string& d) {
             Recording r = WithSox(Synthesize(CodeTape(3000), 96000), d, {}, 22050);
             AddNoise(r, d, -10);
             return r;
         }},
        {"DropoutsInWowNoiseAndDeckBand",
         [](const std::string& d) {
             Recording r = Synthesize(NotesTape(), cassette::kSampleRate, Motion{1.05, 0.03, 0.5, 0.005, 10});
             AddDropouts(r, 0.3, 1.5, 0.015, 0.1);
             Sox(r, d, {"highpass", "200", "lowpass", "3000"});
             AddNoise(r, d, -10);
             return r;
         },
         Expect::Noisy},
        {"NaNsAndInfinities",
         [](const std::string&) {
             Recording r = Synthesize(CodeTape());
             for (double at = 0.25; at * r.Rate < static_cast<double>(r.Samples.size()); at += 0.75) {
                 const auto i = static_cast<size_t>(at * r.Rate);
                 r.Samples[i] = std::nanf("");
                 r.Samples[i + 1] = std::numeric_limits<float>::infinity();
                 r.Samples[i + 2] = -std::numeric_limits<float>::infinity();
                 r.Troubles.emplace_back(at, at + 3 / r.Rate);
             }
             return r;
         },
         Expect::Exact},
        {"DropoutsEveryHalfSecondAndASecond",
         [](const std::string&) {
             Recording r = Notes();
             AddDropouts(r, 0.3, 1.5, 0.015, 0.1);
             return r;
         },
         Expect::Reported},
        {"DropoutsWithNoise",
         [](const std::string& d) {
             Recording r = Notes();
             AddDropouts(r, 0.3, 1.5, 0.015, 0.1);
             AddNoise(r, d, -10);
             return r;
         },
         Expect::Noisy},
        // A worn head's azimuth: the treble gone steeply above the high tone, the phase smeared
        // by allpass sections. The smear delays the low tone against the high one, and the
        // whole signal by a cell and a half, so that the last stop bits lie past the
        // recording's end.
        {"AzimuthTrebleGoneAbove2500",
         [](const std::string& d) {
             Recording r = WithSox(Notes(), d,
                                   {"sinc", "-2500", "lowpass", "2500", "lowpass", "2500", "allpass", "1200", "1q",
                                    "allpass", "1800", "1q", "allpass", "2400", "1q", "allpass", "3000", "1q"});
             AddNoise(r, d, -30);
             return r;
         },
         Expect::Exact, 0, true},
    };
    return conditions;
}

}  // namespace rescue_corpus
