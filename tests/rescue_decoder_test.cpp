// The rescue decoder on the corpus: the encoders' recordings and synthesized ones, each put
// through a condition of a real tape, and what it reads of them.
#include "rescue/rescue_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

#include "core/names.h"
#include "encode/encoders.h"
#include "rescue_corpus.h"
#include "test_support.h"

namespace {

using namespace rescue_corpus;

Bytes NoteText() {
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
Bytes CodeImage() {
    Bytes image = PatternBytes(400);
    image[0] = 0x00;
    image[1] = 0xFF;
    return image;
}

std::vector<Bytes> CodeDataBlocks(const Bytes& image) {
    const uint16_t end = static_cast<uint16_t>(cassette::kBinaryLoadAddress + image.size() - 1);
    Bytes block{0x00, 0x90, static_cast<uint8_t>(end & 0xFF), static_cast<uint8_t>(end >> 8), 0x00, 0x90};
    block.insert(block.end(), image.begin(), image.end());
    return {block};
}

std::vector<SignalBlock> NotesTape(double baud = kStandardBaud, bool inverted = false) {
    return FileBlocks(cassette::kTypeText, "NOTES", TextDataBlocks(NoteText()), baud, inverted);
}

std::vector<SignalBlock> CodeTape(double baud = kStandardBaud, bool inverted = false) {
    return FileBlocks(cassette::kTypeBinary, "PROG", CodeDataBlocks(CodeImage()), baud, inverted);
}

std::vector<SignalBlock> Joined(std::vector<SignalBlock> first, const std::vector<SignalBlock>& second) {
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

Reading Compare(const Recording& recording, const std::vector<RescuedBlock>& blocks, size_t skipped = 0) {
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

class RescueCorpusTest : public TempDirTest {
protected:
    // The encoders' own recording of a text file and of a machine-code file.
    Recording Encoded(bool (*encode)(std::string_view, StepNames&, StepReport&),
                      const std::string& name, const Bytes& source) {
        WriteFileBytes(Path(name), source);
        StepNames names;
        RecordingReport report;
        if (!encode(Path(name), names, report)) throw std::runtime_error("no recording");
        Recording recording;
        recording.Samples = RawSamples(ReadFileBytes(names.MsrName));
        return recording;
    }
};

TEST_F(RescueCorpusTest, TheSynthesizedTapeIsTheEncodersRecording) {
    Recording encoded = Encoded(EncodeTextFile, "NOTES.TXT", NoteText());
    Recording synthesized = Synthesize(NotesTape());
    ASSERT_EQ(encoded.Samples.size(), synthesized.Samples.size());
    EXPECT_TRUE(encoded.Samples == synthesized.Samples);
    Recording code = Encoded(EncodeBinaryFile, "PROG.COM", CodeImage());
    EXPECT_TRUE(code.Samples == Synthesize(CodeTape()).Samples);
}

// ---- the table of conditions ----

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
};

void PrintTo(const Condition& condition, std::ostream* out) {
    static const char* const kOutcomes[] = {"exact", "damage reported", "noisy"};
    *out << condition.Name << ", " << kOutcomes[size_t(condition.Outcome)];
    if (condition.Lost > 0) *out << ", the first " << condition.Lost << " block(s) not whole";
}

Recording Notes() { return Synthesize(NotesTape()); }

Recording WithSox(Recording recording, const std::string& dir, std::vector<std::string> effects,
                  double rate = 0, const std::vector<std::string>& format = {}) {
    Sox(recording, dir, effects, rate, format);
    return recording;
}

const std::vector<Condition>& Conditions() {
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
         Expect::Reported},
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
         Expect::Reported},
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
    };
    return conditions;
}

class RescueConditionTest : public RescueCorpusTest, public ::testing::WithParamInterface<Condition> {};

TEST_P(RescueConditionTest, ReadsTheTape) {
    const Condition& condition = GetParam();
    Recording recording = condition.Make(Dir);
    std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
    Reading reading = Compare(recording, blocks, condition.Lost);
    std::cout << "[ reading  ] " << condition.Name << ": " << reading.Text << "\n";
    EXPECT_TRUE(reading.SameBlocks) << reading.Text;
    EXPECT_EQ(reading.WrongUnreported, 0u) << reading.Text;
    if (condition.Outcome != Expect::Noisy) {
        EXPECT_EQ(reading.DamageElsewhere, 0u) << reading.Text;
    }
    if (condition.Outcome == Expect::Exact) {
        EXPECT_EQ(reading.Wrong, 0u) << reading.Text;
        EXPECT_EQ(reading.Damaged, 0u) << reading.Text;
    }
    for (size_t b = 0; b < std::min(blocks.size(), recording.Blocks.size() - condition.Lost); ++b) {
        SCOPED_TRACE("block " + std::to_string(b));
        const SignalBlock& truth = recording.Blocks[b + condition.Lost];
        const std::vector<FramePlace>& frames = recording.Frames[b + condition.Lost];
        EXPECT_EQ(blocks[b].Inverted, truth.Inverted);
        // Within the speed a condition changes, and a cell's length for the filters' delay.
        EXPECT_NEAR(blocks[b].Baud, truth.Baud, truth.Baud * 0.12);
        const double cell = 1 / truth.Baud;
        EXPECT_NEAR(blocks[b].Start, frames.front().Start, 1.2 * cell);
        EXPECT_NEAR(blocks[b].End, frames.back().End, 1.2 * cell);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RescueConditionTest, ::testing::ValuesIn(Conditions()),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- the decoder's own behaviour ----

// A hole cut into a data block: the frames it covers are reported where they stand, as a
// dropout, and the frames after it read as they were, the block at its full length.
TEST_F(RescueCorpusTest, AHoleIsReportedAtItsFrames) {
    struct Case {
        const char* Name;
        size_t FirstFrame;
        double Offset;  // seconds into the first frame
        double Length;
    };
    for (Case c : {Case{"a few milliseconds", 40, 0.0005, 0.004}, Case{"three frames", 100, 0.002, 0.027},
                   Case{"a tenth of a second", 200, 0.006, 0.1}}) {
        SCOPED_TRACE(c.Name);
        Recording recording = Notes();
        const std::vector<FramePlace>& frames = recording.Frames[2];
        const double from = frames[c.FirstFrame].Start + c.Offset;
        const double to = from + c.Length;
        CutHole(recording, from, c.Length);
        std::vector<RescuedBlock> blocks = Rescue(recording.Samples, recording.Rate);
        ASSERT_EQ(blocks.size(), 4u);
        EXPECT_EQ(blocks[1].Damage.size(), 0u);
        const RescuedBlock& block = blocks[2];
        ASSERT_EQ(block.Bytes.size(), recording.Blocks[2].Payload.size());
        // Every frame the hole touches, and the frame after it at most, in which the signal
        // is taken up again.
        std::vector<uint64_t> touched;
        for (size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].Start < to && frames[i].End > from) touched.push_back(i);
        }
        ASSERT_FALSE(block.Damage.empty());
        EXPECT_EQ(block.Damage.front().Offset, touched.front());
        EXPECT_GE(block.Damage.back().Offset, touched.back());
        EXPECT_LE(block.Damage.back().Offset, touched.back() + 1);
        for (size_t i = 0; i < block.Damage.size(); ++i) {
            const FrameDamage& damage = block.Damage[i];
            EXPECT_EQ(damage.Offset, touched.front() + i);
            EXPECT_EQ(damage.Kind, FrameDamageKind::Dropout);
            EXPECT_NEAR(damage.Time, frames[damage.Offset].Start, 0.001);
        }
        for (size_t i = 0; i < block.Bytes.size(); ++i) {
            if (i < block.Damage.front().Offset || i > block.Damage.back().Offset) {
                EXPECT_EQ(block.Bytes[i], recording.Blocks[2].Payload[i]) << "byte " << i;
            }
        }
        EXPECT_EQ(blocks[3].Bytes, recording.Blocks[3].Payload);
    }
}

// Fed in one piece or sample by sample, the decoder reads the same; blocks come out as soon
// as they have ended, before the recording does.
TEST_F(RescueCorpusTest, ReadsTheSameInAnyPiecesAndHandsBlocksOnAtOnce) {
    Recording recording = Synthesize(CodeTape());
    AddNoise(recording, Dir, -12);
    RescueDecoder whole(recording.Rate);
    whole.Feed(recording.Samples);
    EXPECT_EQ(whole.TakeBlocks().size(), 1u);  // the header: the data block may go on
    whole.Finish();
    std::vector<RescuedBlock> last = whole.TakeBlocks();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_TRUE(whole.TakeBlocks().empty());

    RescueDecoder single(recording.Rate);
    std::vector<RescuedBlock> blocks;
    for (float sample : recording.Samples) {
        single.Feed({&sample, 1});
        for (RescuedBlock& block : single.TakeBlocks()) blocks.push_back(std::move(block));
    }
    single.Finish();
    for (RescuedBlock& block : single.TakeBlocks()) blocks.push_back(std::move(block));
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].Bytes, last[0].Bytes);
    EXPECT_EQ(blocks[1].Start, last[0].Start);
    EXPECT_EQ(blocks[1].End, last[0].End);
    EXPECT_EQ(blocks[1].Damage.size(), last[0].Damage.size());
}

TEST_F(RescueCorpusTest, NothingButSilenceOrNoiseIsNoBlock) {
    Recording quiet;
    quiet.Samples.assign(cassette::kSampleRate * 3, 0.0f);
    Recording noise = quiet;
    AddNoise(noise, Dir, 0);
    Recording hum = quiet;
    AddHum(hum, 50, kAmplitude, kAmplitude / 4);
    for (const Recording* recording : {&quiet, &noise, &hum}) {
        EXPECT_TRUE(Rescue(recording->Samples, recording->Rate).empty());
    }
    RescueDecoder decoder(cassette::kSampleRate);
    decoder.Feed({});
    decoder.Finish();
    EXPECT_TRUE(decoder.TakeBlocks().empty());
}

TEST(RescueDecoderTest, RefusesASampleRateItCannotRead) {
    for (double rate : {0.0, -44100.0, 500.0, 2e6, std::nan("")}) {
        EXPECT_THROW(RescueDecoder{rate}, std::invalid_argument) << rate;
    }
    EXPECT_NO_THROW(RescueDecoder{8000});
    EXPECT_NO_THROW(RescueDecoder{192000});
}

// What a block says of its signal: the level it had, the noise beside it, the lengths of
// its half-waves around a quarter and a half of its cell.
TEST_F(RescueCorpusTest, ABlockMeasuresItsSignal) {
    Recording clean = Synthesize(CodeTape());
    Recording noisy = clean;
    AddNoise(noisy, Dir, -10);
    Recording quiet = WithSox(clean, Dir, {"vol", "0.1"});
    std::vector<RescuedBlock> cleanBlocks = Rescue(clean.Samples, clean.Rate);
    std::vector<RescuedBlock> noisyBlocks = Rescue(noisy.Samples, noisy.Rate);
    std::vector<RescuedBlock> quietBlocks = Rescue(quiet.Samples, quiet.Rate);
    ASSERT_EQ(cleanBlocks.size(), 2u);
    ASSERT_EQ(noisyBlocks.size(), 2u);
    ASSERT_EQ(quietBlocks.size(), 2u);
    const RescuedBlock& block = cleanBlocks[1];
    EXPECT_NEAR(block.Level, kAmplitude, kAmplitude * 0.3);
    EXPECT_NEAR(quietBlocks[1].Level, block.Level / 10, block.Level * 0.01);
    EXPECT_GT(block.SignalToNoise, noisyBlocks[1].SignalToNoise + 6);
    EXPECT_GT(noisyBlocks[1].SignalToNoise, 10);
    EXPECT_NEAR(block.LeaderSeconds, cassette::kShortLeaderBits / kStandardBaud, 0.05);
    EXPECT_NEAR(cleanBlocks[0].LeaderSeconds, cassette::kLongLeaderBits / kStandardBaud, 0.05);
    // Almost every half-wave near the short one of a '1' or the long one of a '0'.
    const HalfWaveThresholds lengths = ThresholdsAt(kStandardBaud);
    uint64_t all = 0;
    uint64_t near = 0;
    for (size_t bin = 0; bin < block.HalfWaves.size(); ++bin) {
        all += block.HalfWaves[bin];
        const double seconds = HalfWaveBinSeconds(bin);
        if (std::fabs(seconds / lengths.Short - 1) < 0.2 || std::fabs(seconds / lengths.Long - 1) < 0.1) {
            near += block.HalfWaves[bin];
        }
    }
    EXPECT_GT(all, block.Bytes.size() * 11 * 2);
    EXPECT_GT(near, all * 99 / 100);
}

}  // namespace
