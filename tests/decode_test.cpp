// The decoding chain: raw recode, phase 1, phase 2 and the block parser, each on small
// hand-made inputs, then whole recordings from the encoders through all four steps.
#include "decode/decoders.h"

#include <gtest/gtest.h>

#include <random>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "core/names.h"
#include "encode/encoders.h"
#include "file_failures.h"
#include "test_support.h"

namespace {

const std::string kBullet = "|31|■ ";
const std::string kWarning = "|30|■ ";
const std::string kFailure = "|28|■ ";

using Lines = std::vector<std::string>;
using Bytes = std::vector<uint8_t>;

// ---- samples ----

// Runs of equal samples: {{-5000, 9}, {5000, 9}} is one cycle of the high tone.
Bytes SampleBytes(const std::vector<std::pair<int16_t, size_t>>& runs) {
    Bytes bytes;
    for (auto [value, count] : runs) {
        for (size_t i = 0; i < count; ++i) {
            bytes.push_back(static_cast<uint8_t>(value & 0xFF));
            bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
        }
    }
    return bytes;
}

int16_t SampleAt(const Bytes& bytes, size_t index) {
    return static_cast<int16_t>(bytes[2 * index] | bytes[2 * index + 1] << 8);
}

// ---- bit text ----

std::string Ones(size_t count) { return std::string(count, '1'); }

// Start bit, data bits least significant first, two stop bits.
std::string Frame(uint8_t byte) {
    std::string frame = "0";
    for (int k = 0; k < 8; ++k) frame += (byte >> k & 1) ? '1' : '0';
    return frame + "11";
}

std::string Frames(const Bytes& bytes) {
    std::string text;
    for (uint8_t byte : bytes) text += Frame(byte);
    return text;
}

std::string HeaderBits(uint8_t type, std::string_view name, size_t leader = 40) {
    return Ones(leader) + Frames(Bytes(10, type)) + Frames(Bytes(name.begin(), name.end()));
}

std::string DataBlockBits(const Bytes& payload, size_t leader = 20) {
    return Ones(leader) + Frames(payload);
}

// A text tape laid out as the text encoder lays it: blocks of 256 behind their own
// leaders, the last filled with 0x1A, then one more 0x1A.
std::string TextTapeBits(const Bytes& text) {
    std::string bits = HeaderBits(0xEA, "TEXT  ");
    for (size_t at = 0; at < text.size(); at += 256) {
        Bytes block(text.begin() + static_cast<ptrdiff_t>(at),
                    text.begin() + static_cast<ptrdiff_t>(std::min(at + 256, text.size())));
        block.resize(256, 0x1A);
        bits += DataBlockBits(block);
    }
    return bits + Frame(0x1A);
}

Bytes MachineCodePayload(uint16_t load, uint16_t end, uint16_t exec, const Bytes& image) {
    Bytes payload;
    for (uint16_t address : {load, end, exec}) {
        payload.push_back(static_cast<uint8_t>(address & 0xFF));
        payload.push_back(static_cast<uint8_t>(address >> 8));
    }
    payload.insert(payload.end(), image.begin(), image.end());
    return payload;
}

Bytes AsBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Text without the end-of-text byte, which would end it early.
Bytes TextBytes(size_t count) {
    Bytes text = PatternBytes(count);
    std::replace(text.begin(), text.end(), uint8_t{0x1A}, uint8_t{0x1B});
    return text;
}

std::vector<int> Values(const RecordingReport& report) {
    std::vector<int> values;
    for (const std::string& event : report.Events) {
        if (event.starts_with("value:")) values.push_back(std::stoi(event.substr(6)));
    }
    return values;
}

// The calls of a step but its progress values.
Lines WithoutValues(const RecordingReport& report) {
    Lines events;
    for (const std::string& event : report.Events) {
        if (!event.starts_with("value:")) events.push_back(event);
    }
    return events;
}

Lines FileTypeLines(const Bytes& types) {
    Lines lines;
    for (size_t i = 0; i < types.size(); ++i) {
        lines.push_back(kBullet + "Found FileType " + std::to_string(i + 1) + " " +
                        std::to_string(types[i]));
    }
    return lines;
}

Lines Joined(Lines head, const Lines& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Every step works on the current file GAME.RAW of a fresh directory.
class DecodeTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        Names.FileName = Path("GAME.RAW");
    }

    std::string Game(std::string_view ext) const { return Path("GAME." + std::string(ext)); }
    void Put(std::string_view ext, const Bytes& bytes) const { WriteFileBytes(Game(ext), bytes); }
    void Put(std::string_view ext, std::string_view text) const { Put(ext, AsBytes(text)); }
    Bytes Get(std::string_view ext) const { return ReadFileBytes(Game(ext)); }
    std::string GetText(std::string_view ext) const {
        Bytes bytes = Get(ext);
        return std::string(bytes.begin(), bytes.end());
    }

    CasDecodeResult Extract(std::string_view tx2) {
        Put("TX2", tx2);
        Report = {};
        return CasDecode(Names, Report, "Decode > Rescue tape");
    }

    StepNames Names;
    RecordingReport Report;
};

// ---- raw recode ----

TEST_F(DecodeTest, RawRecodeKeepsOnlyTheSign) {
    const std::pair<int16_t, int16_t> cases[] = {
        {1, 5000},   {32767, 5000},   {5000, 5000},   {256, 5000}, {0, 0},
        {-1, -5000}, {-32768, -5000}, {-5000, -5000}, {-256, -5000},
    };
    std::vector<std::pair<int16_t, size_t>> input, expected;
    for (auto [in, out] : cases) {
        input.push_back({in, 1});
        expected.push_back({out, 1});
    }
    Put("RAW", SampleBytes(input));
    ASSERT_TRUE(RawRecode(Names, Report));
    EXPECT_EQ(Get("MSR"), SampleBytes(expected));
}

// Blocks of 512 bytes, progress once per block; an odd last byte is copied as it is.
TEST_F(DecodeTest, RawRecodeBlocksAndProgress) {
    struct Case { size_t size; std::vector<int> progress; };
    const Case cases[] = {
        {1, {100}},              // no whole sample at all
        {1000, {51, 100}},       // 512 + 488
        {1024, {50, 100}},       // two full blocks
        {1025, {49, 99, 100}},   // a last block of one byte
        {1027, {49, 99, 100}},   // one sample and one byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        Bytes input = PatternBytes(c.size);
        Put("RAW", input);
        Report = {};
        ASSERT_TRUE(RawRecode(Names, Report));
        Bytes output = Get("MSR");
        ASSERT_EQ(output.size(), c.size);
        for (size_t k = 0; k < c.size / 2; ++k) {
            int16_t in = SampleAt(input, k);
            ASSERT_EQ(SampleAt(output, k), in > 0 ? 5000 : in < 0 ? -5000 : 0) << "sample " << k;
        }
        if (c.size % 2) {
            EXPECT_EQ(output.back(), input.back());
        }
        EXPECT_EQ(Values(Report), c.progress);
    }
}

// Silence, a second run, and an MSR file recoded again all come out unchanged.
TEST_F(DecodeTest, RawRecodeOfSquaredInputChangesNothing) {
    const Bytes silence(2000, 0);
    Put("RAW", silence);
    ASSERT_TRUE(RawRecode(Names, Report));
    EXPECT_EQ(Get("MSR"), silence);

    Put("RAW", PatternBytes(3001));
    ASSERT_TRUE(RawRecode(Names, Report));
    const Bytes squared = Get("MSR");
    ASSERT_TRUE(RawRecode(Names, Report));
    EXPECT_EQ(Get("MSR"), squared);

    Put("RAW", squared);
    ASSERT_TRUE(RawRecode(Names, Report));
    EXPECT_EQ(Get("MSR"), squared);
}

// ---- phase 1 ----

TEST_F(DecodeTest, Phase1ClassifiesNegativeRuns) {
    struct Case {
        const char* what;
        std::vector<std::pair<int16_t, size_t>> runs;
        std::string tx1;
    };
    const Case cases[] = {
        {"5", {{-5000, 5}, {5000, 1}}, ""},
        {"6", {{-5000, 6}, {5000, 1}}, "1"},
        {"13", {{-5000, 13}, {5000, 1}}, "1"},
        {"14", {{-5000, 14}, {5000, 1}}, ""},
        {"15", {{-5000, 15}, {5000, 1}}, "0"},
        {"29", {{-5000, 29}, {5000, 1}}, "0"},
        {"30", {{-5000, 30}, {5000, 1}}, ""},
        {"256 wraps to 0", {{-5000, 256}, {5000, 1}}, ""},
        {"263 wraps to 7", {{-5000, 263}, {5000, 1}}, "1"},
        {"a zero ends a run", {{-1, 9}, {0, 1}}, "1"},
        {"open at the end", {{5000, 1}, {-5000, 10}}, ""},
        {"no negative sample", {{5000, 20}, {0, 20}, {1, 3}}, ""},
        {"the counter restarts", {{-5000, 5}, {1, 1}, {-5000, 5}, {1, 1}}, ""},
        {"one '1' bit", {{-5000, 9}, {5000, 9}, {-5000, 9}, {5000, 9}}, "11"},
        {"one '0' bit", {{-5000, 18}, {5000, 18}}, "0"},
        {"in order",
         {{-5000, 7}, {0, 2}, {-5000, 20}, {3, 1}, {-5000, 3}, {5000, 1}, {-9, 13}, {0, 1}},
         "101"},
    };
    const std::string noSignal = kWarning + Game("MSR") + " holds no tape signal";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("MSR", SampleBytes(c.runs));
        Report = {};
        ASSERT_TRUE(Phase1Decode(Names, Report));
        EXPECT_EQ(GetText("TX1"), c.tx1);
        // Without a single symbol the step says so, as its last word.
        EXPECT_EQ(Report.Lines().back() == noSignal, c.tx1.empty()) << Report.Lines().back();
    }
}

// Silence still gives its empty TX1, then the warning, after the progress display has gone.
TEST_F(DecodeTest, Phase1OfSilenceWarnsOfNoSignal) {
    for (const Bytes& msr : {Bytes(4000, 0), Bytes{0x80}}) {  // silence; half a sample
        SCOPED_TRACE(msr.size());
        Put("MSR", msr);
        Report = {};
        ASSERT_TRUE(Phase1Decode(Names, Report));
        EXPECT_TRUE(std::filesystem::exists(Game("TX1")));
        EXPECT_EQ(GetText("TX1"), "");
        ASSERT_GE(Report.Events.size(), 2u);
        EXPECT_EQ(Lines(Report.Events.end() - 2, Report.Events.end()),
                  (Lines{"end", "line:" + kWarning + Game("MSR") + " holds no tape signal"}));
    }
}

// Half a sample is no sample: it neither ends the open run nor counts for the progress.
TEST_F(DecodeTest, Phase1IgnoresAnOddLastByte) {
    Bytes input = SampleBytes({{-5000, 9}});
    input.push_back(0x00);
    Put("MSR", input);
    ASSERT_TRUE(Phase1Decode(Names, Report));
    EXPECT_EQ(GetText("TX1"), "");
    EXPECT_EQ(Values(Report), (std::vector<int>{11, 22, 33, 44, 55, 66, 77, 88, 100}));
}

// ---- phase 2 ----

// The half-wave symbols of bits: two '1' symbols for a '1' bit, one '0' for a '0' bit.
std::string Symbols(std::string_view bits) {
    std::string symbols;
    for (char bit : bits) symbols += bit == '1' ? "11" : "0";
    return symbols;
}

TEST_F(DecodeTest, Phase2PairsOneSymbols) {
    const std::pair<std::string, std::string> cases[] = {
        {"11", "1"},
        {"1111", "11"},
        {"111", "11"},  // the third starts a pair whose partner never comes
        {"0", "0"},
        {"00", "00"},
        {"101", "101"},
        {"0110", "010"},
        {"1011", "101"},
        {"110110", "1010"},  // every '0' restarts the pairing
        {Symbols(Ones(4) + Frame(0xD3)), Ones(4) + Frame(0xD3)},  // a tape byte: 11 bits
        {"1" + Symbols(Ones(4) + Frame(0xD3)), Ones(5) + Frame(0xD3)},  // the start bit restarts
        {"ab0xy", "a0x"},  // anything but '0' is a one-symbol, written as itself
        {"1a", "1"},
    };
    for (const auto& [tx1, tx2] : cases) {
        SCOPED_TRACE(tx1);
        Put("TX1", tx1);
        ASSERT_TRUE(Phase2Decode(Names, Report));
        EXPECT_EQ(GetText("TX2"), tx2);
    }
}

// Long random symbol texts, against the pairing rule written out one symbol at a time.
TEST_F(DecodeTest, Phase2PairsLongRandomTexts) {
    std::mt19937 random(7);
    for (size_t length : {7u, 8u, 9u, 64u, 1001u, 300000u}) {
        SCOPED_TRACE(length);
        std::string tx1, expected;
        bool waiting = false;
        for (size_t i = 0; i < length; ++i) {
            unsigned pick = random() % 8;
            char symbol = pick < 3 ? '0' : pick < 7 ? '1' : char(random() % 256);
            tx1 += symbol;
            if (symbol == '0' || !waiting) expected += symbol;
            waiting = symbol != '0' && !waiting;
        }
        Put("TX1", tx1);
        ASSERT_TRUE(Phase2Decode(Names, Report));
        EXPECT_EQ(GetText("TX2"), expected);
    }
}

// ---- every step's log ----

// Each step names its input and output files in the log, shows its progress (raw recode per
// block, phase 1 per sample, phase 2 per character) and notes the names in StepNames.
TEST_F(DecodeTest, StepsLogTheirFilesAndProgressAndNoteTheNames) {
    Lines phase1Events{
        "line:" + kBullet + "Process phase 1 file " + Game("MSR") + " decode",
        "line:" + kBullet + "Set output file " + Game("TX1"),
        "line:" + kBullet + "Please wait...It's a very long operation",
        "begin:Phase 1 decode",
    };
    for (int percent = 0; percent <= 100; ++percent) {
        phase1Events.push_back("value:" + std::to_string(percent));
    }
    phase1Events.push_back("end");  // and no closing line

    struct Case {
        const char* Step;
        const char* Input;  // the extension of the file put in
        Bytes InputBytes;
        bool (*Run)(StepNames&, StepReport&);
        Lines Events;
        std::vector<std::pair<std::string StepNames::*, const char*>> Names;  // and extension
        std::optional<std::pair<const char*, std::string>> Output;  // extension and text
    };
    const Case cases[] = {
        {"raw recode", "RAW", PatternBytes(1000), RawRecode,
         {
             "line:" + kBullet + "Open file " + Game("RAW") + " for recode",
             "line:" + kBullet + "Write to " + Game("MSR"),
             "begin:Recode RAW file",
             "value:51",
             "value:100",
             "end",
             "line:" + kBullet + "You can rename *.MSR file to *.RAW file for writing to cassette",
         },
         {{&StepNames::MsrName, "MSR"}},
         std::nullopt},
        {"phase 1", "MSR", SampleBytes({{-5000, 9}, {5000, 191}}),  // 200 samples
         Phase1Decode, phase1Events,
         {{&StepNames::MsrName, "MSR"}, {&StepNames::Tx1Name, "TX1"}},
         std::pair<const char*, std::string>{"TX1", "1"}},
        {"phase 2", "TX1", AsBytes("1100"), Phase2Decode,
         {
             "line:" + kBullet + "Process phase 2 file " + Game("TX1"),
             "line:" + kBullet + "Set output file " + Game("TX2"),
             "line:" + kBullet + "Please wait...It's a very long operation",
             "begin:Phase 2 decode",
             "value:25",
             "value:50",
             "value:75",
             "value:100",
             "end",
         },
         {{&StepNames::Tx1Name, "TX1"}, {&StepNames::Tx2Name, "TX2"}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Step);
        Names = {};
        Names.FileName = Path("GAME.RAW");
        Report = {};
        Put(c.Input, c.InputBytes);
        ASSERT_TRUE(c.Run(Names, Report));
        EXPECT_EQ(Report.Events, c.Events);
        if (c.Output) {
            EXPECT_EQ(GetText(c.Output->first), c.Output->second);
        }
        for (const auto& [name, extension] : c.Names) {
            EXPECT_EQ(Names.*name, Game(extension)) << extension;
        }
    }
}

// ---- block parser ----

// Frames are read by position: the data characters make the byte, whatever the start
// and stop characters say; those only count as damage.
TEST_F(DecodeTest, FramesGiveTheirDataBitsAndBadFramingIsCounted) {
    struct Case { std::string frame; uint8_t byte; bool damaged; };
    const Case cases[] = {
        {"01000000011", 0x01, false},
        {"00000000111", 0x80, false},
        {"01010101011", 0x55, false},
        {"0x1x1x1x111", 0xAA, false},  // a data bit is 1 only for '1'
        {"11111111111", 0xFF, true},   // start bit '1'
        {"01000000001", 0x01, true},   // first stop bit '0'
        {"01000000010", 0x01, true},   // second stop bit '0'
        {"11000000000", 0x01, true},   // all three wrong: one damaged frame
    };
    std::string data;
    Bytes expected;
    int damaged = 0;
    for (const Case& c : cases) {
        data += c.frame;
        expected.push_back(c.byte);
        damaged += c.damaged;
    }
    CasDecodeResult result = Extract(HeaderBits(0xD0, "FRAMES") +
                                     DataBlockBits(MachineCodePayload(0x9000, 0x9007, 0x9000, {})) +
                                     data);
    EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
    EXPECT_EQ(Get("BIN"), expected);
    Lines lines = Report.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], kWarning + "Damaged frames: " + std::to_string(damaged));
    EXPECT_EQ(lines.back(), kBullet + "BIN file " + Game("BIN") + " create succesfully!!!");
}

TEST_F(DecodeTest, EverythingBeforeTheFirstZeroIsSkipped) {
    const std::string leaders[] = {"", "1", Ones(7680), "1x 1\n\xFF"};
    const Bytes payload{'O', 'K', 0x00, 0x00, 0x00};
    for (const std::string& leader : leaders) {
        SCOPED_TRACE(leader.size());
        CasDecodeResult result = Extract(leader + HeaderBits(0xD3, "GAME  ", 0) +
                                         DataBlockBits(payload));
        EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
        EXPECT_EQ(Get("CAS"), payload);
    }
}

// The input is read in blocks; the step back to the start bit must work wherever the
// first '0' falls, also as the first or last character of a block.
TEST_F(DecodeTest, StartBitAtABlockBoundary) {
    constexpr size_t kBlock = 256 * 1024;
    const Bytes payload{1, 2, 3, 0, 0, 0};
    for (size_t leader : {kBlock - 2, kBlock - 1, kBlock, kBlock + 1}) {
        SCOPED_TRACE(leader);
        CasDecodeResult result = Extract(HeaderBits(0xD3, "GAME  ", leader) +
                                         DataBlockBits(payload));
        EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
        EXPECT_EQ(Get("CAS"), payload);
        for (const std::string& line : Report.Lines()) {
            EXPECT_EQ(line.find("Damaged"), std::string::npos) << line;
        }
    }
}

TEST_F(DecodeTest, CompleteLogOfABasicTape) {
    Names.FileName = Path("R.RAW");
    WriteFileBytes(Path("R.TX2"), AsBytes(HeaderBits(0xD3, "GAME  ", 200) +
                                          DataBlockBits({0x10, 0x20, 0x00, 0x00, 0x00})));
    CasDecodeResult result = CasDecode(Names, Report, "Decode > Rescue tape");
    EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
    EXPECT_EQ(result.FileType, 0xD3);
    EXPECT_EQ(WithoutValues(Report), Joined(Joined(
        {
            "line:" + kBullet + "Open file " + Path("R.TX2") + " for reading",
            "line:" + kBullet + "Process CAS file create",
            "begin:Process CAS file create",
        },
        [] {
            Lines lines;
            for (int i = 1; i <= 10; ++i) {
                lines.push_back("line:" + kBullet + "Found FileType " + std::to_string(i) + " 211");
            }
            return lines;
        }()),
        {
            "line:" + kBullet + "Found MSX Basic file GAME  ",
            "line:" + kBullet + "You can rename it",
            "line:" + kBullet + "Processing CAS file create " + Path("R.CAS"),
            "line:" + kBullet + "CAS file " + Path("R.CAS") + " create succesfully!!!",
            "end",
        }));
    EXPECT_EQ(ReadFileBytes(Path("R.CAS")), (Bytes{0x10, 0x20, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Names.Tx2Name, Path("R.TX2"));
    EXPECT_EQ(Names.CasName, Path("R.CAS"));
    // Set after the skipped characters and the data bytes, from 0 to the whole input.
    std::vector<int> values = Values(Report);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), 0);
    EXPECT_EQ(values.back(), 100);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
}

// Only the tenth type byte decides; the text branch logs its own words and closing line.
TEST_F(DecodeTest, TenthTypeByteAloneMakesAText) {
    Bytes types(9, 0x00);
    types.push_back(0xEA);
    CasDecodeResult result = Extract(Ones(30) + Frames(types) + Frames(AsBytes("NOTES ")) +
                                     DataBlockBits({'H', 'I', '\r', '\n', 0x1A}));
    EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
    EXPECT_EQ(result.FileType, 0xEA);
    EXPECT_EQ(GetText("TXT"), "HI\r\n");
    EXPECT_EQ(Names.CasName, Game("TXT"));
    EXPECT_EQ(Report.Lines(), Joined(Joined(
        {
            kBullet + "Open file " + Game("TX2") + " for reading",
            kBullet + "Process CAS file create",
        },
        FileTypeLines(types)),
        {
            kBullet + "Found MSX Text file NOTES ",
            kBullet + "You can rename it",
            kBullet + "Processing TXT file create " + Game("TXT"),
            kBullet + "TXT file " + Game("TXT") + " create succesfully!!!",
        }));
}

// No file of a known kind: the ten type lines, then a failure line that says why nothing
// came of it, after the progress display has gone.
TEST_F(DecodeTest, UnknownTypeExtractsNothingAndSaysWhy) {
    Bytes types{0xD3, 0xEA, 0xD0, 1, 2, 3, 4, 5, 6, 0x00};
    CasDecodeResult result = Extract(Ones(30) + Frames(types) + Frames(AsBytes("GAME  ")) +
                                     DataBlockBits({1, 2, 3}));
    EXPECT_EQ(result.Outcome, CasOutcome::UnknownType);
    EXPECT_EQ(result.FileType, 0x00);
    EXPECT_EQ(WithoutValues(Report), Joined(Joined(
        {
            "line:" + kBullet + "Open file " + Game("TX2") + " for reading",
            "line:" + kBullet + "Process CAS file create",
            "begin:Process CAS file create",
        },
        [&] {
            Lines lines;
            for (const std::string& line : FileTypeLines(types)) lines.push_back("line:" + line);
            return lines;
        }()),
        {"end", "line:" + kFailure + "Nothing was extracted from " + Game("TX2") +
                    ": its file type byte is 0 (00h), not a BASIC, text or machine-code file"}));
    EXPECT_EQ(DirEntries(Dir), std::set<std::string>{"GAME.TX2"});
    EXPECT_EQ(Names.CasName, Game("CAS"));
}

// Tape name bytes show as the PC showed them: control bytes as their glyphs.
TEST_F(DecodeTest, TapeNameShowsThroughTheCodePage) {
    const Bytes name{0x01, 0x02, 'A', ' ', 0x7F, 0x80};
    Extract(HeaderBits(0xD3, std::string(name.begin(), name.end())) + DataBlockBits({0}));
    Lines lines = Report.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), kBullet + "Found MSX Basic file ☺☻A ⌂А"),
              lines.end());
}

// The end-of-text byte ends the text; nothing after it is read, not even damaged frames.
TEST_F(DecodeTest, TextEndsAtTheFirstEndOfTextByte) {
    struct Case { Bytes payload; std::string text; };
    const Case cases[] = {
        {{0x1A, 'A', 'B'}, ""},
        {{'A', 'B', 0x1A, 'C', 0x1A}, "AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Extract(HeaderBits(0xEA, "TEXT  ") + DataBlockBits(c.payload) + "11111111111" +
                "00000000000" + Frames(AsBytes("MORE")));
        EXPECT_EQ(GetText("TXT"), c.text);
        Lines lines = Report.Lines();
        EXPECT_EQ(lines.back(), kBullet + "TXT file " + Game("TXT") + " create succesfully!!!");
        for (const std::string& line : lines) {
            EXPECT_EQ(line.find("Damaged"), std::string::npos) << line;
        }
        EXPECT_LT(Values(Report).back(), 100);
    }
}

// Every 256 bytes the parser skips the leader of the next block; without that search
// the leader would come out as 0xFF bytes.
TEST_F(DecodeTest, TextIsReadInBlocksOf256) {
    for (size_t size : {255, 256, 257, 512, 600}) {
        SCOPED_TRACE(size);
        Bytes text = TextBytes(size);
        CasDecodeResult result = Extract(TextTapeBits(text));
        EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
        EXPECT_EQ(Get("TXT"), text);
        EXPECT_EQ(Report.Lines().back(),
                  kBullet + "TXT file " + Game("TXT") + " create succesfully!!!");
    }
}

TEST_F(DecodeTest, TextWithoutEndOfTextByte) {
    const Bytes text = TextBytes(300);
    // A tape cut inside a block: the bytes read so far, as a normal end.
    Extract(HeaderBits(0xEA, "TEXT  ") + DataBlockBits(text));
    EXPECT_EQ(Get("TXT"), text);
    Lines lines = Report.Lines();
    EXPECT_EQ(lines.back(), kBullet + "TXT file " + Game("TXT") + " create succesfully!!!");
    EXPECT_EQ(lines[lines.size() - 2], kBullet + "Processing TXT file create " + Game("TXT"));

    // A tape that ends where the next block should begin: a warning, then a normal end.
    const Bytes block(text.begin(), text.begin() + 256);
    Extract(HeaderBits(0xEA, "TEXT  ") + DataBlockBits(block) + Ones(30));
    EXPECT_EQ(Get("TXT"), block);
    lines = Report.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2],
              kWarning + "The tape in " + Game("TX2") +
                  " ends early: no further text block follows");
    EXPECT_EQ(lines.back(), kBullet + "TXT file " + Game("TXT") + " create succesfully!!!");

    // A tape whose bits end with a full block ends there, without a warning.
    Extract(HeaderBits(0xEA, "TEXT  ") + DataBlockBits(block));
    EXPECT_EQ(Get("TXT"), block);
    for (const std::string& line : Report.Lines()) EXPECT_EQ(line.find(kWarning), std::string::npos);
}

// The addresses are logged, not written, and the end address does not limit the data.
TEST_F(DecodeTest, MachineCodeAddressesAndData) {
    const Bytes image{0xC3, 0x00, 0x90, 0x76, 0x1A, 0x00, 0xFF};
    CasDecodeResult result =
        Extract(HeaderBits(0xD0, "PROG  ") +
                DataBlockBits(MachineCodePayload(0x9000, 0x00A5, 0xABCD, image)));
    EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
    EXPECT_EQ(result.FileType, 0xD0);
    EXPECT_EQ(Get("BIN"), image);
    EXPECT_EQ(Names.CasName, Game("BIN"));
    Lines lines = Report.Lines();
    EXPECT_EQ(Lines(lines.begin() + 12, lines.end()), (Lines{
        kBullet + "Found MSX binary file PROG  ",
        kBullet + "Processing BIN file create " + Game("BIN"),
        kBullet + "Load addres is 9000h",
        kBullet + "End addres is 00A5h",
        kBullet + "Exec addres is ABCDh",
        kBullet + "BIN file " + Game("BIN") + " create succesfully!!!",
    }));
}

// After the data block every further frame is decoded and written, a run of '1' as 0xFF;
// a frame cut short by the end gives nothing.
TEST_F(DecodeTest, BitsAfterTheDataBlockAreWrittenToo) {
    struct Case { const char* what; std::string tail; Bytes extra; int damaged; };
    const Case cases[] = {
        {"nothing", "", {}, 0},
        {"a further leader", Ones(25), {0xFF, 0xFF}, 2},
        {"a frame cut short", "0101010111", {}, 0},
        {"a frame and a piece", Frame(0x41) + "0", {0x41}, 0},
        {"a further tape file", Ones(22) + Frame(0xEA), {0xFF, 0xFF, 0xEA}, 2},
    };
    const Bytes image{0x10, 0x20, 0x00, 0x00, 0x00};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CasDecodeResult result =
            Extract(HeaderBits(0xD3, "GAME  ") + DataBlockBits(image) + c.tail);
        EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
        Bytes expected = image;
        expected.insert(expected.end(), c.extra.begin(), c.extra.end());
        EXPECT_EQ(Get("CAS"), expected);
        Lines lines = Report.Lines();
        const std::string warning = kWarning + "Damaged frames: " + std::to_string(c.damaged);
        EXPECT_EQ(lines[lines.size() - 2] == warning, c.damaged > 0) << lines[lines.size() - 2];
    }
}

// A tape that ends before its data block gives an empty file after a warning.
TEST_F(DecodeTest, TapeEndingBeforeTheDataBlock) {
    const std::pair<uint8_t, const char*> kinds[] = {{0xD3, "CAS"}, {0xEA, "TXT"}, {0xD0, "BIN"}};
    for (auto [type, ext] : kinds) {
        SCOPED_TRACE(ext);
        CasDecodeResult result = Extract(HeaderBits(type, "GAME  ") + Ones(100));
        EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
        EXPECT_EQ(Get(ext), Bytes{});
        Lines lines = Report.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2],
                  kWarning + "The tape in " + Game("TX2") +
                      " ends early: no data block follows the header");
        EXPECT_EQ(lines.back(), kBullet + ext + " file " + Game(ext) + " create succesfully!!!");
        std::filesystem::remove(Game(ext));
    }

    // Machine code whose addresses are cut short: the ones read are logged.
    Extract(HeaderBits(0xD0, "PROG  ") + DataBlockBits({0x00, 0x90, 0xA5}));
    EXPECT_EQ(Get("BIN"), Bytes{});
    Lines lines = Report.Lines();
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{
        kBullet + "Load addres is 9000h",
        kWarning + "The tape in " + Game("TX2") +
            " ends early: the addresses of the machine code are cut short",
        kBullet + "BIN file " + Game("BIN") + " create succesfully!!!",
    }));
}

TEST_F(DecodeTest, NoHeaderBlockIsAFailure) {
    struct Case { const char* what; std::string tx2; std::string failure; };
    const std::string noData = "No tape data found in " + Game("TX2") + ": it holds no start bit";
    const std::string cut =
        "Cannot convert " + Game("TX2") + ": the tape ends inside its header block";
    const Case cases[] = {
        {"only a leader", Ones(500), noData},
        {"no '0' at all", "1x1\r\n", noData},
        {"cut in the type bytes", Ones(10) + Frames(Bytes(3, 0xD3)), cut},
        {"cut in the last frame", Ones(10) + Frames(Bytes(10, 0xD3)).substr(0, 109), cut},
        {"cut in the name", HeaderBits(0xD3, "GA"), cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CasDecodeResult result = Extract(c.tx2);
        EXPECT_EQ(result.Outcome, CasOutcome::Failed);
        ASSERT_GE(Report.Events.size(), 2u);
        EXPECT_EQ(Lines(Report.Events.end() - 2, Report.Events.end()),
                  (Lines{"end", "line:" + kFailure + c.failure}));
        EXPECT_EQ(DirEntries(Dir), std::set<std::string>{"GAME.TX2"});
    }
}

// ---- failures of every step ----

struct StepCase {
    const char* Name;
    std::function<bool(StepNames&, StepReport&)> Run;
    const char* Input;
    const char* Output;
};

bool Extracted(StepNames& names, StepReport& report) {
    return CasDecode(names, report, "Decode > Rescue tape").Outcome == CasOutcome::Extracted;
}

const StepCase kSteps[] = {
    {"raw recode", RawRecode, "RAW", "MSR"},
    {"phase 1", Phase1Decode, "MSR", "TX1"},
    {"phase 2", Phase2Decode, "TX1", "TX2"},
    {"block parser", Extracted, "TX2", "CAS"},
};

class DecodeFailureTest : public DecodeTest {
protected:
    // The step ends with its display closed and one failure line, and no file changed.
    void ExpectRefused(const StepCase& step, const std::string& failure) {
        std::map<std::string, Bytes> before;
        for (const std::string& name : DirEntries(Dir)) before[name] = ReadFileBytes(Path(name));
        Report = {};
        EXPECT_FALSE(step.Run(Names, Report));
        ASSERT_GE(Report.Events.size(), 2u);
        EXPECT_EQ(Lines(Report.Events.end() - 2, Report.Events.end()),
                  (Lines{"end", "line:" + kFailure + failure}));
        std::map<std::string, Bytes> after;
        for (const std::string& name : DirEntries(Dir)) after[name] = ReadFileBytes(Path(name));
        EXPECT_EQ(after, before);
    }
};

TEST_F(DecodeFailureTest, EmptyInput) {
    for (const StepCase& step : kSteps) {
        SCOPED_TRACE(step.Name);
        Put(step.Input, Bytes{});
        ExpectRefused(step, "Cannot convert " + Game(step.Input) + ": the file is empty");
        EXPECT_FALSE(std::filesystem::exists(Game(step.Output)));
        std::filesystem::remove(Game(step.Input));
    }
}

TEST_F(DecodeFailureTest, MissingInput) {
    for (const StepCase& step : kSteps) {
        SCOPED_TRACE(step.Name);
        ExpectRefused(step, "Cannot open " + Game(step.Input) + ": No such file or directory");
        EXPECT_TRUE(DirEntries(Dir).empty());
    }
}

// A write that fails leaves the older output as it was and no temporary file.
TEST_F(DecodeFailureTest, OutputThatCannotBeWritten) {
    constexpr size_t kLimit = 4096;
    Bytes oneBits;
    for (int i = 0; i < 2100; ++i) {
        auto cell = BitCellBytes('1');
        oneBits.insert(oneBits.end(), cell.begin(), cell.end());
    }
    const Bytes inputs[] = {
        PatternBytes(3 * kLimit),                                         // RAW
        oneBits,                                                          // MSR: 4200 symbols
        Bytes(2 * kLimit, '0'),                                           // TX1
        AsBytes(HeaderBits(0xD3, "GAME  ") + DataBlockBits(PatternBytes(kLimit + 10))),  // TX2
    };
    for (size_t i = 0; i < std::size(kSteps); ++i) {
        const StepCase& step = kSteps[i];
        SCOPED_TRACE(step.Name);
        Put(step.Input, inputs[i]);
        Put(step.Output, "older output");
        FileSizeLimit limit(kLimit);
        if (!limit.Set) GTEST_SKIP() << "no file size limit to make the disk full";
        ExpectRefused(step, "Cannot write " + Game(step.Output) + ": File too large");
    }
}

// A step never writes over its own input, by whichever name it reaches it.
TEST_F(DecodeFailureTest, OutputThatIsTheInput) {
    Names.FileName = Game("MSR");  // a squared file opened as the current file
    Put("MSR", SampleBytes({{-5000, 9}, {5000, 9}}));
    ExpectRefused(kSteps[0], "Cannot convert " + Game("MSR") + ": its output " + Game("MSR") +
                                 " is the same file");
    EXPECT_EQ(Names.MsrName, Game("MSR"));
    std::filesystem::remove(Game("MSR"));

    Names.FileName = Game("RAW");
    struct Case { const StepCase& step; const char* linked; };
    const Case cases[] = {{kSteps[1], "TX1"}, {kSteps[2], "TX2"}, {kSteps[3], "BIN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.Name);
        Put(c.step.Input, "0110");
        std::filesystem::create_hard_link(Game(c.step.Input), Game(c.linked));
        ExpectRefused(c.step, "Cannot convert " + Game(c.step.Input) + ": its output " +
                                  Game(c.linked) + " is the same file");
        std::filesystem::remove(Game(c.step.Input));
        std::filesystem::remove(Game(c.linked));
    }
}

// ---- whole recordings ----

class DecodeRoundTripTest : public TempDirTest {
protected:
    // Encodes `source` saved as `sourceName`, then runs the four steps on the recording;
    // the extracted file, which may replace the source of that name.
    Bytes RoundTrip(bool (*encode)(std::string_view, StepNames&, StepReport&),
                    const std::string& sourceName, const Bytes& source) {
        WriteFileBytes(Path(sourceName), source);
        StepNames encoded;
        RecordingReport encodeReport;
        if (!encode(Path(sourceName), encoded, encodeReport)) {
            throw std::runtime_error("no recording of " + sourceName);
        }
        return Decode(encoded.MsrName);
    }

    Bytes Decode(const std::string& recording) {
        Names = {};
        Names.FileName = recording;
        Report = {};
        EXPECT_TRUE(RawRecode(Names, Report));
        EXPECT_TRUE(Phase1Decode(Names, Report));
        EXPECT_TRUE(Phase2Decode(Names, Report));
        CasDecodeResult result = CasDecode(Names, Report, "Decode > Rescue tape");
        EXPECT_EQ(result.Outcome, CasOutcome::Extracted);
        for (const std::string& line : Report.Lines()) {
            EXPECT_FALSE(line.starts_with(kWarning) || line.starts_with(kFailure)) << line;
        }
        return ReadFileBytes(Names.CasName);
    }

    Lines LinesWith(std::string_view part) const {
        Lines found;
        for (const std::string& line : Report.Lines()) {
            if (line.find(part) != std::string::npos) found.push_back(line);
        }
        return found;
    }

    StepNames Names;
    RecordingReport Report;
};

TEST_F(DecodeRoundTripTest, TextComesBackWithoutItsFiller) {
    for (size_t size : {1, 255, 256, 257, 300}) {
        SCOPED_TRACE(size);
        Bytes text = TextBytes(size);
        EXPECT_EQ(RoundTrip(EncodeTextFile, "NOTES.TXT", text), text);
        EXPECT_EQ(Names.CasName, Path("NOTES.TXT"));
        EXPECT_EQ(LinesWith("Found MSX"), Lines{kBullet + "Found MSX Text file NOTES "});
    }
}

TEST_F(DecodeRoundTripTest, BasicImageComesBackWithItsThreeZeros) {
    const Bytes image = PatternBytes(200);
    Bytes expected = image;
    expected.insert(expected.end(), {0, 0, 0});
    EXPECT_EQ(RoundTrip(EncodeBasicFile, "GAME.CAS", image), expected);
    EXPECT_EQ(LinesWith("Found MSX"), Lines{kBullet + "Found MSX Basic file GAME  "});
}

TEST_F(DecodeRoundTripTest, MachineCodeComesBackExactly) {
    struct Case { size_t size; const char* end; };
    for (Case c : {Case{1, "9000h"}, Case{28672, "FFFFh"}}) {
        SCOPED_TRACE(c.size);
        const Bytes image = PatternBytes(c.size);
        EXPECT_EQ(RoundTrip(EncodeBinaryFile, "PROG.COM", image), image);
        EXPECT_EQ(Names.CasName, Path("PROG.BIN"));
        EXPECT_EQ(LinesWith("addres is"), (Lines{
            kBullet + "Load addres is 9000h",
            kBullet + "End addres is " + c.end,
            kBullet + "Exec addres is 9000h",
        }));
    }
}

// Only the signs count: another amplitude and noise that keep every sign change nothing.
TEST_F(DecodeRoundTripTest, AmplitudeAndNoiseThatKeepTheSignsChangeNothing) {
    const Bytes text = TextBytes(300);
    ASSERT_EQ(RoundTrip(EncodeTextFile, "CLEAN.TXT", text), text);
    const Bytes clean = ReadFileBytes(Path("CLEAN.RAW"));
    const Bytes cleanTx1 = ReadFileBytes(Path("CLEAN.TX1"));

    Bytes noisy(clean.size());
    uint32_t random = 12345;
    for (size_t k = 0; k < clean.size() / 2; ++k) {
        random = random * 1103515245 + 12345;
        int16_t sample = SampleAt(clean, k);
        int magnitude = 1 + static_cast<int>((random >> 8) % 32767);  // 1..32767
        // Down to -32768 for a negative sample; a zero stays zero.
        int16_t changed = sample > 0   ? int16_t(magnitude)
                          : sample < 0 ? int16_t(-magnitude - int(random & 1))
                                       : int16_t(0);
        noisy[2 * k] = static_cast<uint8_t>(changed & 0xFF);
        noisy[2 * k + 1] = static_cast<uint8_t>((changed >> 8) & 0xFF);
    }
    WriteFileBytes(Path("NOISY.RAW"), noisy);
    EXPECT_EQ(Decode(Path("NOISY.RAW")), text);
    EXPECT_EQ(ReadFileBytes(Path("NOISY.MSR")), clean);
    EXPECT_EQ(ReadFileBytes(Path("NOISY.TX1")), cleanTx1);
}

// Wrong start or stop bits still give their bytes and are reported once; a wrong data bit
// gives a wrong byte.
TEST_F(DecodeRoundTripTest, FlippedBitsGiveTheDamagedFrameWarning) {
    const Bytes text = TextBytes(300);
    ASSERT_EQ(RoundTrip(EncodeTextFile, "TAPE.TXT", text), text);
    Bytes tx2 = ReadFileBytes(Path("TAPE.TX2"));
    constexpr size_t kPayload = 7680 + 16 * 11 + 1920;  // leader, header frames, short leader
    auto frame = [&](size_t index) { return kPayload + 11 * index; };
    ASSERT_EQ(std::string(tx2.begin() + frame(0), tx2.begin() + frame(1)),
              Frame(text[0]));
    tx2[frame(3)] = '1';       // start bit
    tx2[frame(5) + 9] = '0';   // first stop bit
    tx2[frame(7) + 1] ^= 1;    // data bit 0: '1' <-> '0'
    WriteFileBytes(Path("TAPE.TX2"), tx2);

    Names.FileName = Path("TAPE.RAW");
    Report = {};
    ASSERT_EQ(CasDecode(Names, Report, "Decode > Rescue tape").Outcome, CasOutcome::Extracted);
    Bytes expected = text;
    expected[7] ^= 1;
    ASSERT_NE(expected[7], 0x1A);
    EXPECT_EQ(ReadFileBytes(Path("TAPE.TXT")), expected);
    Lines lines = Report.Lines();
    EXPECT_EQ(lines[lines.size() - 2], kWarning + "Damaged frames: 2");
}

}  // namespace
