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

// A machine-code file of `size` bytes, its image of every value.
inline std::vector<SignalBlock> LongCodeTape(size_t size) {
    Bytes image = PatternBytes(size);
    return FileBlocks(cassette::kTypeBinary, "LONG", CodeDataBlocks(image));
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

// What a condition lets the comparison pass over, besides its troubles.
struct Allowance {
    size_t Lost = 0;  // blocks at the start that the recording does not hold whole
    // Frames after a trouble in which its damage may still show: the clock takes hold again
    // in 3; after a long loss the framing moves, and the frames read since it last stood
    // alone are called slipped after the fact.
    double FramesAfterTrouble = 3;
    size_t Echoes = 0;  // blocks of print-through read beside the tape's; the files pass them over
    // Phase smeared at the tones (a worn head's azimuth): no polarity is the recording's, the
    // decoder's is its own choice.
    bool AnyPolarity = false;
};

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

inline double RecordingSeconds(const Recording& recording) {
    return static_cast<double>(recording.Samples.size()) / recording.Rate;
}

// The frames of a block that the recording holds whole: a codec's delay can push the last
// ones past its end.
inline size_t FramesHeld(const Recording& recording, size_t block) {
    const std::vector<FramePlace>& frames = recording.Frames[block];
    const double end = RecordingSeconds(recording);
    return static_cast<size_t>(std::count_if(frames.begin(), frames.end(),
                                             [&](const FramePlace& f) { return f.End <= end; }));
}

// A block read that lies beside every block of the tape, in none of their frames' times.
inline bool BesideTheTape(const Recording& recording, const RescuedBlock& block) {
    return std::none_of(recording.Frames.begin(), recording.Frames.end(), [&](const auto& frames) {
        return block.Start < frames.back().End && block.End > frames.front().Start;
    });
}

// The blocks read that lie on the tape's blocks, the others (echoes) left out.
inline std::vector<RescuedBlock> OnTheTape(const Recording& recording, std::vector<RescuedBlock> blocks) {
    std::erase_if(blocks, [&](const RescuedBlock& b) { return BesideTheTape(recording, b); });
    return blocks;
}

inline Reading Compare(const Recording& recording, const std::vector<RescuedBlock>& read,
                       const Allowance& allowance = {}) {
    Reading reading;
    std::ostringstream text;
    std::ostringstream damageText;
    const std::vector<RescuedBlock> blocks = OnTheTape(recording, read);
    const size_t echoes = read.size() - blocks.size();
    if (echoes != allowance.Echoes) reading.SameBlocks = false;
    const size_t skipped = allowance.Lost;
    const size_t expected = recording.Blocks.size() - skipped;
    if (blocks.size() != expected) reading.SameBlocks = false;
    text << blocks.size() << "/" << expected << " blocks, " << echoes << " beside them";
    // The recording's end is a trouble where it cuts a frame off.
    std::vector<std::pair<double, double>> troubles = recording.Troubles;
    for (size_t b = 0; b < recording.Blocks.size(); ++b) {
        const size_t held = FramesHeld(recording, b);
        if (held < recording.Frames[b].size()) {
            troubles.emplace_back(recording.Frames[b][held].Start, RecordingSeconds(recording));
        }
    }
    for (size_t b = 0; b < std::min(blocks.size(), expected); ++b) {
        const Bytes& truth = recording.Blocks[b + skipped].Payload;
        const RescuedBlock& block = blocks[b];
        const bool cutNamed = std::any_of(block.Damage.begin(), block.Damage.end(),
                                          [&](const FrameDamage& d) { return d.Offset == block.Bytes.size(); });
        const bool cutByTheEnd = block.Bytes.size() < truth.size() &&
                                 block.Bytes.size() >= FramesHeld(recording, b + skipped) && cutNamed;
        if (block.Bytes.size() != truth.size() && !cutByTheEnd) {
            reading.SameBlocks = false;
            text << "; block " << b << " has " << block.Bytes.size() << " of " << truth.size() << " bytes";
        }
        std::vector<bool> reported(block.Bytes.size());
        const double frameSeconds = cassette::kFrameBits / recording.Blocks[b + skipped].Baud;
        for (const FrameDamage& damage : block.Damage) {
            if (damage.Offset < reported.size()) reported[damage.Offset] = true;
            bool near = false;
            for (auto [from, to] : troubles) {
                // The frame the trouble begins in, to the frames in which the clock takes
                // hold again after it.
                near |= damage.Time > from - 1.5 * frameSeconds &&
                        damage.Time < to + allowance.FramesAfterTrouble * frameSeconds;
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
    Allowance Allows = {};
};

inline void PrintTo(const Condition& condition, std::ostream* out) {
    static const char* const kOutcomes[] = {"exact", "damage reported", "noisy"};
    *out << condition.Name << ", " << kOutcomes[size_t(condition.Outcome)];
    if (condition.Allows.Lost > 0) *out << ", the first " << condition.Allows.Lost << " block(s) not whole";
}

inline Recording Notes() { return Synthesize(NotesTape()); }

// The silence a recording runs on with after the tape's signal: ten times an MP3 encoder's and
// decoder's delay together (about 25 ms at 44100 Hz, as FollowDelay measures it).
constexpr double kTrailingSilence = 0.25;

inline Recording WithSilenceAfter(Recording recording) {
    const auto silence = static_cast<size_t>(kTrailingSilence * recording.Rate);
    recording.Samples.resize(recording.Samples.size() + silence);
    return recording;
}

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
         Expect::Exact, {2}},
        {"StartsInsideTheHeader",
         [](const std::string&) {
             Recording r = Synthesize(CodeTape());
             CutStart(r, r.Frames[0][3].Start + 0.0005);
             return r;
         },
         Expect::Exact, {1}},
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
        // What users' tapes met. A worn head's azimuth: the treble gone steeply above the high
        // tone, the phase smeared by allpass sections. The smear delays the low tone against
        // the high one, and the whole signal by a cell and a half, so that the last stop bits
        // lie past the recording's end.
        {"AzimuthTrebleGoneAbove2500",
         [](const std::string& d) {
             const Recording before = Notes();
             Recording r = WithSox(before, d,
                                   {"sinc", "-2500", "lowpass", "2500", "lowpass", "2500", "allpass", "1200", "1q",
                                    "allpass", "1800", "1q", "allpass", "2400", "1q", "allpass", "3000", "1q"});
             FollowDelay(r, before);
             AddNoise(r, d, -30);
             return r;
         },
         Expect::Exact, {.AnyPolarity = true}},
        {"DropoutsOf15MillisecondsAt20DecibelsDown",
         [](const std::string&) {
             Recording r = Notes();
             AddDropouts(r, 3.1, 1.5, 0.015, 0.1);
             return r;
         },
         Expect::Reported},
        // The echoes are blocks of their own, which the files pass over.
        {"PrintThrough30DecibelsDown",
         [](const std::string& d) {
             Recording r = Synthesize(Joined(NotesTape(), CodeTape()));
             AddPrintThrough(r, 0.7, -30);
             AddNoise(r, d, -45);
             return r;
         },
         Expect::Exact, {.Echoes = 2}},
        {"ClicksThreeASecondFourTimesThePeak",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -30);
             AddClicks(r, 3, 4);
             return r;
         }},
        // A codec's delay pushes the last frames past the recording's end.
        {"Mp3At32Kbps",
         [](const std::string& d) {
             const Recording before = Notes();
             Recording r = WithSox(before, d, {}, 0, {"-t", "mp3", "-C", "32"});
             FollowDelay(r, before);
             return r;
         },
         Expect::Noisy},
        {"Mp3At64KbpsCode",
         [](const std::string& d) {
             const Recording before = Synthesize(CodeTape());
             Recording r = WithSox(before, d, {}, 0, {"-t", "mp3", "-C", "64"});
             FollowDelay(r, before);
             return r;
         },
         Expect::Reported},
        // Recordings that run on past the tape's last block: the codec's delay cuts nothing,
        // and the frames that Mp3At32Kbps and Mp3At64KbpsCode lack are read.
        {"Mp3At48KbpsWithSilenceAfter",
         [](const std::string& d) {
             const Recording before = WithSilenceAfter(Notes());
             Recording r = WithSox(before, d, {}, 0, {"-t", "mp3", "-C", "48"});
             FollowDelay(r, before);
             return r;
         }},
        {"Mp3At64KbpsCodeWithSilenceAfter",
         [](const std::string& d) {
             const Recording before = WithSilenceAfter(Synthesize(CodeTape()));
             Recording r = WithSox(before, d, {}, 0, {"-t", "mp3", "-C", "64"});
             FollowDelay(r, before);
             return r;
         }},
        // The lowest MP3 rates over a deck's hiss smear the leader's end: the first frames'
        // start bits read too weak to be found.
        {"Mp3At32KbpsOverHissWithSilenceAfter",
         [](const std::string& d) {
             Recording before = WithSilenceAfter(Notes());
             AddNoise(before, d, -30);
             Recording r = WithSox(before, d, {}, 0, {"-t", "mp3", "-C", "32"});
             FollowDelay(r, before);
             return r;
         },
         Expect::Noisy},
        {"Mp3At40KbpsOverHissWithSilenceAfter",
         [](const std::string& d) {
             Recording before = WithSilenceAfter(Notes());
             AddNoise(before, d, -30);
             Recording r = WithSox(before, d, {}, 0, {"-t", "mp3", "-C", "40"});
             FollowDelay(r, before);
             return r;
         },
         Expect::Noisy},
        {"OggAtItsLowestQuality",
         [](const std::string& d) { return WithSox(Notes(), d, {}, 0, {"-t", "ogg", "-C", "-1"}); },
         Expect::Noisy},
        // Two seconds of lost framing: the frames read at the old shift before the framing
        // stood alone again are slipped, up to six frames past the clog.
        {"HeadClogForTwoSecondsInCode",
         [](const std::string& d) {
             Recording r = Synthesize(LongCodeTape(1000));
             AddClog(r, r.Frames[1][300].Start, 2, 800, 0.1);
             AddNoise(r, d, -30);
             return r;
         },
         Expect::Reported, {.FramesAfterTrouble = 6}},
        {"DropoutOfEightTenthsInCode",
         [](const std::string& d) {
             Recording r = Synthesize(LongCodeTape(1000));
             AddDropouts(r, r.Frames[1][400].Start, 1000, 0.8, 0.01);
             AddNoise(r, d, -30);
             return r;
         },
         Expect::Reported},
        {"MotorHumAt100HzWithTwoHarmonics",
         [](const std::string& d) {
             Recording r = Notes();
             AddHum(r, 100, kAmplitude);
             AddHum(r, 200, kAmplitude / 2);
             AddHum(r, 300, kAmplitude / 3);
             AddNoise(r, d, -30);
             return r;
         },
         // Read in the band above the hum, as the harsher one below.
         Expect::Exact, {.AnyPolarity = true}},
        {"NoiseAtTheEdgeTwoDecibelsBelow",
         [](const std::string& d) {
             Recording r = Notes();
             AddNoise(r, d, -2);
             return r;
         },
         Expect::Noisy},
        {"AzimuthAt2400BaudTrebleGoneAbove5000",
         [](const std::string& d) {
             const Recording before = Synthesize(NotesTape(2400), 96000);
             Recording r = WithSox(before, d,
                                   {"sinc", "-5000", "lowpass", "5000", "lowpass", "5000", "allpass", "2400", "1q",
                                    "allpass", "3600", "1q", "allpass", "4800", "1q", "allpass", "6000", "1q"},
                                   48000);
             FollowDelay(r, before);
             AddNoise(r, d, -30);
             return r;
         },
         Expect::Exact, {.AnyPolarity = true}},
        // As users met it: a motor's hum at the signal's level, its harmonics up to 1 kHz
        // (falling as a sawtooth's), and the mains under it.
        {"MotorHumAt100HzWithHarmonicsAtTheSignalsLevel",
         [](const std::string& d) {
             Recording r = Notes();
             for (int harmonic = 1; harmonic <= 10; ++harmonic) {
                 AddHum(r, 100 * harmonic, kAmplitude / harmonic);
             }
             AddHum(r, 50, kAmplitude / 3);
             AddNoise(r, d, -30);
             return r;
         },
         // The band above the hum leads the low tone against the high one, as a smear does.
         Expect::Exact, {.AnyPolarity = true}},
    };
    return conditions;
}

}  // namespace rescue_corpus
