#include "encode/encoders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "core/names.h"
#include "text/cp866.h"
#include "file_failures.h"
#include "test_support.h"

namespace {

using EncodeFunction = std::function<bool(std::string_view, StepNames&, StepReport&)>;

constexpr size_t kHeaderBytes = 565632;
constexpr size_t kBlockOpeningBytes = 269310;
constexpr size_t kFrameBytes = 792;

const std::string kBullet = "|31|■ ";
const std::string kFailure = "|28|■ ";

std::vector<uint8_t> Joined(std::vector<uint8_t> head, const std::vector<uint8_t>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

void ExpectTapeFrame(const Tape& tape, uint8_t typeByte, size_t blockCount) {
    EXPECT_EQ(tape.LeaderBits, 7680);
    EXPECT_EQ(tape.TypeBytes, std::vector<uint8_t>(10, typeByte));
    ASSERT_EQ(tape.Blocks.size(), blockCount);
    for (const TapeBlock& block : tape.Blocks) {
        EXPECT_EQ(block.GapSamples, 65535u);
        EXPECT_EQ(block.LeaderBits, 1920);
    }
}

class EncoderTest : public TempDirTest {
protected:
    // Saves `content` as `sourceName`, encodes it and takes the recording apart.
    Tape Encode(const EncodeFunction& encode, const std::string& sourceName,
                const std::vector<uint8_t>& content) {
        WriteFileBytes(Path(sourceName), content);
        EXPECT_TRUE(encode(Path(sourceName), Names, Report));
        Raw = ReadFileBytes(DerivedName(Path(sourceName), "RAW"));
        if (Raw.size() < 4) throw std::runtime_error("no recording");
        // The first leader bit starts low, the last stop bit ends high.
        EXPECT_EQ(std::vector<uint8_t>(Raw.begin(), Raw.begin() + 2),
                  (std::vector<uint8_t>{0x78, 0xEC}));
        EXPECT_EQ(std::vector<uint8_t>(Raw.end() - 2, Raw.end()),
                  (std::vector<uint8_t>{0x88, 0x13}));
        return DecodeRecording(Raw);
    }

    StepNames Names;
    RecordingReport Report;
    std::vector<uint8_t> Raw;
};

TEST_F(EncoderTest, TextBlocksFillerAndEndByte) {
    struct Case { size_t length; size_t rawSize; size_t blockCount; };
    const Case cases[] = {
        {1, 1038486, 1},   {100, 1038486, 1}, {256, 1038486, 1},
        {257, 1510548, 2}, {300, 1510548, 2}, {512, 1510548, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto text = PatternBytes(c.length);
        Tape tape = Encode(EncodeTextFile, std::to_string(c.length) + ".TXT", text);
        EXPECT_EQ(Raw.size(), c.rawSize);
        ExpectTapeFrame(tape, 0xEA, c.blockCount);
        // Block k carries the next 256 bytes, the last one filled up with 0x1A; one more
        // 0x1A follows the last block with no gap or leader ahead of it.
        for (size_t k = 0; k < tape.Blocks.size(); ++k) {
            auto from = text.begin() + static_cast<ptrdiff_t>(std::min(256 * k, c.length));
            auto to = text.begin() + static_cast<ptrdiff_t>(std::min(256 * (k + 1), c.length));
            std::vector<uint8_t> expected(from, to);
            expected.resize(256, 0x1A);
            if (k + 1 == tape.Blocks.size()) expected.push_back(0x1A);
            EXPECT_EQ(tape.Blocks[k].Payload, expected) << "block " << k;
        }
    }
}

TEST_F(EncoderTest, TextSendsEndOfTextByteLikeAnyOther) {
    std::vector<uint8_t> text = {'A', 0x1A, 'B', 0x00, 0xFF, '\r', '\n'};
    Tape tape = Encode(EncodeTextFile, "EOF.TXT", text);
    ExpectTapeFrame(tape, 0xEA, 1);
    auto expected = text;
    expected.resize(257, 0x1A);
    EXPECT_EQ(tape.Blocks[0].Payload, expected);
}

TEST_F(EncoderTest, BasicImageThenThreeZeros) {
    struct Case { std::vector<uint8_t> image; size_t rawSize; };
    const Case cases[] = {
        {PatternBytes(100), 916518},
        {{0x09, 0x80, 0x0A, 0x00, 0x91, 0x20, 0x31, 0x00, 0x00, 0x00}, 845238},  // ends in zeros
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image.size());
        Tape tape = Encode(EncodeBasicFile, "PROG.CAS", c.image);
        EXPECT_EQ(Raw.size(), c.rawSize);
        EXPECT_EQ(Raw.size(),
                  kHeaderBytes + kBlockOpeningBytes + kFrameBytes * (c.image.size() + 3));
        ExpectTapeFrame(tape, 0xD3, 1);
        EXPECT_EQ(tape.Name, "PROG  ");
        EXPECT_EQ(tape.Blocks[0].Payload, Joined(c.image, {0x00, 0x00, 0x00}));
    }
}

TEST_F(EncoderTest, BinaryAddressesThenImage) {
    struct Case { size_t length; uint8_t endLow; uint8_t endHigh; size_t rawSize; };
    const Case cases[] = {{1, 0x00, 0x90, 840486}, {100, 0x63, 0x90, 918894}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        auto image = PatternBytes(c.length);
        Tape tape = Encode(EncodeBinaryFile, "GAME.COM", image);
        EXPECT_EQ(Raw.size(), c.rawSize);
        EXPECT_EQ(Raw.size(), kHeaderBytes + kBlockOpeningBytes + kFrameBytes * (c.length + 6));
        ExpectTapeFrame(tape, 0xD0, 1);
        EXPECT_EQ(tape.Name, "GAME  ");
        EXPECT_EQ(tape.Blocks[0].Payload,
                  Joined({0x00, 0x90, c.endLow, c.endHigh, 0x00, 0x90}, image));
    }
}

// A .BIN in the MSX disk layout (FEh, start, end, execution address, the bytes) goes to tape
// at its own addresses; any other, a header that disagrees with the size too, at 9000h.
TEST_F(EncoderTest, DiskLayoutBinaryKeepsItsAddresses) {
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        std::vector<uint8_t> payload;
        const char* line;
    };
    const Case cases[] = {
        {"disk layout", {0xFE, 0x00, 0xC0, 0x02, 0xC0, 0x01, 0xC0, 0x3E, 0x01, 0xC9},
         {0x00, 0xC0, 0x02, 0xC0, 0x01, 0xC0, 0x3E, 0x01, 0xC9},
         "Set load addres to C000h, run addres to C001h"},
        {"started at its start", {0xFE, 0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0xC9},
         {0x00, 0x80, 0x00, 0x80, 0x00, 0x80, 0xC9}, "Set load&run addres to 8000h"},
        {"end beyond its bytes", {0xFE, 0x00, 0xC0, 0x03, 0xC0, 0x00, 0xC0, 0x3E, 0x01, 0xC9},
         {0x00, 0x90, 0x09, 0x90, 0x00, 0x90, 0xFE, 0x00, 0xC0, 0x03, 0xC0, 0x00, 0xC0, 0x3E, 0x01,
          0xC9},
         "Set load&run addres to 9000h"},
        {"end below start", {0xFE, 0x01, 0xC0, 0x00, 0xC0, 0x00, 0xC0, 0xC9},
         {0x00, 0x90, 0x07, 0x90, 0x00, 0x90, 0xFE, 0x01, 0xC0, 0x00, 0xC0, 0x00, 0xC0, 0xC9},
         "Set load&run addres to 9000h"},
        {"a header alone", {0xFE, 0x00, 0xC0, 0xFF, 0xBF, 0x00, 0xC0},
         {0x00, 0x90, 0x06, 0x90, 0x00, 0x90, 0xFE, 0x00, 0xC0, 0xFF, 0xBF, 0x00, 0xC0},
         "Set load&run addres to 9000h"},
        {"no mark", {0xFD, 0x00, 0xC0, 0x00, 0xC0, 0x00, 0xC0, 0xC9},
         {0x00, 0x90, 0x07, 0x90, 0x00, 0x90, 0xFD, 0x00, 0xC0, 0x00, 0xC0, 0x00, 0xC0, 0xC9},
         "Set load&run addres to 9000h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Report = {};
        Tape tape = Encode(EncodeBinaryFile, "GAME.BIN", c.file);
        ExpectTapeFrame(tape, 0xD0, 1);
        EXPECT_EQ(tape.Blocks[0].Payload, c.payload);
        std::vector<std::string> lines = Report.Lines();
        ASSERT_GE(lines.size(), 12u);
        EXPECT_EQ(lines[10], kBullet + "LOAD \"CAS:GAME  \",B[,R]");
        EXPECT_EQ(lines[11], kBullet + c.line);
    }
}

// The disk layout's addresses hold more than fits above 9000h.
TEST_F(EncoderTest, DiskLayoutBinaryMayBeLargerThanOneLoadedAt9000h) {
    std::vector<uint8_t> file{0xFE, 0x00, 0x10, 0xFF, 0x8F, 0x00, 0x10};
    const std::vector<uint8_t> image = PatternBytes(0x8000);
    file.insert(file.end(), image.begin(), image.end());
    WriteFileBytes(Path("BIG.BIN"), file);
    ASSERT_TRUE(EncodeBinaryFile(Path("BIG.BIN"), Names, Report));
    EXPECT_EQ(std::filesystem::file_size(Path("BIG.RAW")),
              kHeaderBytes + kBlockOpeningBytes + kFrameBytes * (image.size() + 6));
    Raw = ReadFileBytes(Path("BIG.RAW"), kHeaderBytes + kBlockOpeningBytes + kFrameBytes * 7);
    EXPECT_EQ(DecodeRecording(Raw).Blocks[0].Payload,
              (std::vector<uint8_t>{0x00, 0x10, 0xFF, 0x8F, 0x00, 0x10, image[0]}));
}

// The play parameters say what the file holds: a FLAC file's samples have no byte order, and
// it is no PCM a wave editor would read raw.
TEST_F(EncoderTest, PlayParametersSayWhatTheRecordingHolds) {
    const std::vector<std::string> pcm = {kBullet + "Sample type: 16 Bit PCM",
                                          kBullet + "Signed",
                                          kBullet + "Byte order: Little-endian"};
    struct Case { const char* output; int rate; std::vector<std::string> sampleLines; };
    const Case cases[] = {
        {"T.RAW", 44100, pcm},
        {"T.wav", 48000, pcm},
        {"T.FLAC", 22050, {kBullet + "Sample type: 16 Bit FLAC"}},
    };
    WriteFileBytes(Path("T.TXT"), std::vector<uint8_t>(10, 'x'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        Report = {};
        RecordingTarget target{Path(c.output), c.rate, 1200};
        // Logged ahead of the writing, so also where the build writes no FLAC (Windows).
        RunEncoderOfKind(EncoderKind::Text, Path("T.TXT"), Names, Report, target);
        std::vector<std::string> lines = Report.Lines();
        std::vector<std::string> expected = {
            kBullet + "Open this file in your Wave Editor or Player with following params:",
            kBullet + "Sample rate: " + std::to_string(c.rate) + " Hz"};
        expected.insert(expected.end(), c.sampleLines.begin(), c.sampleLines.end());
        expected.push_back(kBullet + "Chanels: Mono");
        ASSERT_GE(lines.size(), 2 + expected.size());
        const auto shown = lines.begin() + 2;
        EXPECT_EQ(std::vector<std::string>(shown, shown + ptrdiff_t(expected.size())), expected);
    }
}

// 2400 baud: every bit cell 18 samples, the leaders twice the bits, the gap as it is.
TEST_F(EncoderTest, At2400BaudEveryEncoderWritesHalfCells) {
    struct Case { EncoderKind kind; const char* source; size_t payloadBytes; };
    const Case cases[] = {
        {EncoderKind::Text, "T.TXT", 257}, {EncoderKind::Basic, "B.CAS", 103},
        {EncoderKind::Binary, "C.COM", 106}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WriteFileBytes(Path(c.source), std::vector<uint8_t>(100, 'x'));
        RecordingTarget target{"", 44100, 2400};
        ASSERT_TRUE(RunEncoderOfKind(c.kind, Path(c.source), Names, Report, target));
        EXPECT_EQ(std::filesystem::file_size(Names.MsrName),
                  (15360 + 16 * 11) * 36 + 65535 * 2 + 3840 * 36 + c.payloadBytes * 11 * 36);
        std::vector<std::string> lines = Report.Lines();
        ASSERT_GE(lines.size(), 9u);
        EXPECT_EQ(lines[7], kBullet + "Chanels: Mono");
        EXPECT_EQ(lines[8], kBullet + "Bit rate: 2400 baud");
        Report = {};
    }
}

TEST_F(EncoderTest, LargestBinaryEndsAtFFFF) {
    const size_t length = 28672;
    auto image = PatternBytes(length);
    WriteFileBytes(Path("BIG.BIN"), image);
    ASSERT_TRUE(EncodeBinaryFile(Path("BIG.BIN"), Names, Report));
    EXPECT_EQ(std::filesystem::file_size(Path("BIG.RAW")),
              kHeaderBytes + kBlockOpeningBytes + kFrameBytes * (length + 6));
    // 23 MB of signal: only the start of the data block is taken apart.
    Raw = ReadFileBytes(Path("BIG.RAW"), kHeaderBytes + kBlockOpeningBytes + kFrameBytes * 7);
    Tape tape = DecodeRecording(Raw);
    ExpectTapeFrame(tape, 0xD0, 1);
    EXPECT_EQ(tape.Blocks[0].Payload,
              (std::vector<uint8_t>{0x00, 0x90, 0xFF, 0xFF, 0x00, 0x90, image[0]}));
}

TEST_F(EncoderTest, TapeNameIsBaseNamePaddedOrCut) {
    struct Case { const char* source; const char* tapeName; };
    const Case cases[] = {
        {"AB.TXT", "AB    "}, {"PROGRAMME.TXT", "PROGRA"},
        {"Ab.DOC", "Ab    "}, {"SIXSIX.PAS", "SIXSIX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Report.Events.clear();
        Tape tape = Encode(EncodeTextFile, c.source, {'X'});
        EXPECT_EQ(tape.Name, c.tapeName);
        auto lines = Report.Lines();
        ASSERT_GE(lines.size(), 11u);
        EXPECT_EQ(lines[8], kBullet + "Set MSX filename to [" + c.tapeName + "]");
        EXPECT_EQ(lines[10], kBullet + "LOAD \"CAS:" + c.tapeName + "\",A");
    }
}

// The tape holds the name in code page 866, and the log shows those bytes as the machine
// will: the decoder reads the same name back. A character the code page lacks is '?', and
// a yellow line says so.
TEST_F(EncoderTest, TapeNameIsWrittenInCodePage866) {
    struct Case { const char* source; const char* bytes; const char* shown; bool warned; };
    const Case cases[] = {
        {"\u041F\u0440\u043E\u0433\u0440\u0430\u043C\u043C\u0430.CAS",
         "\x8F\xE0\xAE\xA3\xE0\xA0", "\u041F\u0440\u043E\u0433\u0440\u0430", false},
        {"\u0418\u0413\u0420\u0410.CAS", "\x88\x83\x90\x80  ", "\u0418\u0413\u0420\u0410  ", false},
        {"\U0001F600\u0416x.CAS", "?\x86x   ", "?\u0416x   ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Report.Events.clear();
        Tape tape = Encode(EncodeBasicFile, c.source, {0x00, 0x00});
        EXPECT_EQ(tape.Name, c.bytes);
        EXPECT_EQ(TapeBytesToText(tape.Name), c.shown);
        auto lines = Report.Lines();
        const std::string shown = c.shown;
        ASSERT_GE(lines.size(), 12u);
        EXPECT_EQ(lines[8], kBullet + "Set MSX filename to [" + shown + "]");
        size_t next = 9;
        if (c.warned) {
            EXPECT_EQ(lines[next++], "|30|\u25A0 The tape name of " + Path(c.source) +
                                         " has ? for characters that code page 866 lacks");
        }
        EXPECT_EQ(lines[next++], kBullet + "In PK8020/PK8010 KORVET you can read this file:");
        EXPECT_EQ(lines[next], kBullet + "LOAD \"CAS:" + shown + "\"");
    }
}

TEST_F(EncoderTest, RunLogProgressAndRawName) {
    struct Case {
        EncodeFunction encode;
        const char* source;
        const char* raw;
        const char* kind;
        const char* tapeName;
        std::vector<std::string> hint;
        const char* caption;
    };
    const Case cases[] = {
        {EncodeTextFile, "HELLO.TXT", "HELLO.RAW", "textfile", "HELLO ",
         {"LOAD \"CAS:HELLO \",A"}, "Convert textfile"},
        {EncodeBasicFile, "PROG.CAS", "PROG.RAW", "BASIC file", "PROG  ",
         {"LOAD \"CAS:PROG  \""}, "Convert BASIC file"},
        {EncodeBinaryFile, "GAME.COM", "GAME.RAW", "binary file", "GAME  ",
         {"LOAD \"CAS:GAME  \",B[,R]", "Set load&run addres to 9000h"}, "Convert binary file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WriteFileBytes(Path(c.source), PatternBytes(1000));
        auto entriesBefore = DirEntries(Dir);
        std::set<std::string> entriesAtBegin;
        std::vector<std::string> openAtBegin;
        RecordingReport report;
        report.OnBegin = [&] {
            entriesAtBegin = DirEntries(Dir);
            openAtBegin = OpenFilesUnder(Dir);
        };
        StepNames names;
        ASSERT_TRUE(c.encode(Path(c.source), names, report));

        std::vector<std::string> expected;
        auto line = [&](const std::string& text) { expected.push_back("line:" + kBullet + text); };
        line("Reading file " + Path(c.source));
        line("Convert source to MSX tape " + std::string(c.kind) + " " + Path(c.raw));
        line("Open this file in your Wave Editor or Player with following params:");
        line("Sample rate: 44100 Hz");
        line("Sample type: 16 Bit PCM");
        line("Signed");
        line("Byte order: Little-endian");
        line("Chanels: Mono");
        line("Set MSX filename to [" + std::string(c.tapeName) + "]");
        line("In PK8020/PK8010 KORVET you can read this file:");
        for (const std::string& hint : c.hint) line(hint);
        expected.push_back("begin:" + std::string(c.caption));
        // Percentages are bytes * 100 / size, each new value once: 0 (bytes 1-9) to 100.
        for (int percent = 0; percent <= 100; ++percent) {
            expected.push_back("value:" + std::to_string(percent));
        }
        expected.push_back("end");
        line("Sucessfully!!!");
        EXPECT_EQ(report.Events, expected);

        EXPECT_EQ(names.MsrName, Path(c.raw));
        EXPECT_EQ(entriesAtBegin, entriesBefore);  // no output, not even a temporary, yet
        EXPECT_EQ(openAtBegin, std::vector<std::string>{});  // nor the source open
    }
}

TEST(ChooseEncoder, ExtensionOccursInTheList) {
    struct Case { const char* file; EncoderKind kind; };
    const Case cases[] = {
        {"X.TXT", EncoderKind::Text},   {"X.BAS", EncoderKind::Text},
        {"X.PAS", EncoderKind::Text},   {"X.DOC", EncoderKind::Text},
        {"X.CAS", EncoderKind::Basic},  {"X.COM", EncoderKind::Binary},
        {"X.BIN", EncoderKind::Binary},
        // A piece of a list counts, dot included, and the text list is tried first.
        {"X.B", EncoderKind::Text},     {"X.BA", EncoderKind::Text},
        {"X.T", EncoderKind::Text},     {"X.", EncoderKind::Text},
        {"X.C", EncoderKind::Basic},    {"X.CA", EncoderKind::Basic},
        {"X.CO", EncoderKind::Binary},  {"X.TXT.BAS", EncoderKind::Text},
        {"X", EncoderKind::None},       {"X.EXE", EncoderKind::None},
        {"X.AS", EncoderKind::None},    {"X.IN", EncoderKind::None},
        {"X.TXTB", EncoderKind::None},
        // Any letter case, with the same pieces.
        {"x.txt", EncoderKind::Text},   {"X.Bas", EncoderKind::Text},
        {"x.b", EncoderKind::Text},     {"x.cas", EncoderKind::Basic},
        {"X.cA", EncoderKind::Basic},   {"x.com", EncoderKind::Binary},
        {"X.Bin", EncoderKind::Binary}, {"x.co", EncoderKind::Binary},
        {"x.exe", EncoderKind::None},   {"x.txtb", EncoderKind::None},
        {"x.\u0442\u0445\u0442", EncoderKind::None},  // тхт
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseEncoder(ExtOf(c.file)), c.kind) << c.file;
}

// Names the extension as it stands, or its absence, and the ones that are taken.
TEST(ChooseEncoder, RefusalNamesTheAcceptedExtensions) {
    EXPECT_EQ(NoEncoderRefusal("/t/x.xyz"),
              "Cannot convert /t/x.xyz: no encoder takes the extension .xyz; use .TXT, .BAS, "
              ".PAS, .DOC, .CAS, .COM or .BIN");
    EXPECT_EQ(NoEncoderRefusal("/t.d/GAME"),
              "Cannot convert /t.d/GAME: it has no extension; use .TXT, .BAS, .PAS, .DOC, .CAS, "
              ".COM or .BIN");
}

TEST_F(EncoderTest, RunEncoderOfKindRunsThatEncoder) {
    WriteFileBytes(Path("X.DAT"), {0x42});
    RecordingReport nothing;
    EXPECT_FALSE(RunEncoderOfKind(EncoderKind::None, Path("X.DAT"), Names, nothing));
    EXPECT_TRUE(nothing.Events.empty());
    EXPECT_EQ(DirEntries(Dir), std::set<std::string>{"X.DAT"});

    struct Case { EncoderKind kind; const char* kindText; uint8_t typeByte; };
    const Case cases[] = {
        {EncoderKind::Text, "textfile", 0xEA},
        {EncoderKind::Basic, "BASIC file", 0xD3},
        {EncoderKind::Binary, "binary file", 0xD0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindText);
        Report.Events.clear();
        auto run = [&](std::string_view source, StepNames& names, StepReport& report) {
            return RunEncoderOfKind(c.kind, source, names, report);
        };
        Tape tape = Encode(run, "X.DAT", {0x42});
        EXPECT_EQ(tape.TypeBytes[0], c.typeByte);
        EXPECT_EQ(Report.Lines().at(1),
                  kBullet + "Convert source to MSX tape " + c.kindText + " " + Path("X.RAW"));
    }
}

// Every failure leaves an older GAME.RAW as it was and no temporary file behind.
class EncoderFailureTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        WriteFileBytes(Path("GAME.RAW"), OldRaw);
    }

    void ExpectRefused(const EncodeFunction& encode, const std::string& source,
                       const std::string& failure) {
        auto entriesBefore = DirEntries(Dir);
        bool hadOldRaw = std::filesystem::is_regular_file(Path("GAME.RAW"));
        RecordingReport report;
        StepNames names;
        EXPECT_FALSE(encode(Path(source), names, report));
        // A refused source is the failure alone: no line of what the run would write comes
        // before it. A failed output comes after the run's lines.
        if (failure.find(Path(source) + ":") != std::string::npos) {
            ASSERT_EQ(report.Events.size(), 3u);
            EXPECT_EQ(report.Events[0].rfind("begin:", 0), 0u) << report.Events[0];
        } else {
            ASSERT_GE(report.Events.size(), 3u);
            EXPECT_EQ(report.Events.front(), "line:" + kBullet + "Reading file " + Path(source));
        }
        EXPECT_EQ(std::vector<std::string>(report.Events.end() - 2, report.Events.end()),
                  (std::vector<std::string>{"end", "line:" + kFailure + failure}));
        EXPECT_EQ(names.MsrName, Path("GAME.RAW"));
        EXPECT_EQ(DirEntries(Dir), entriesBefore);
        if (hadOldRaw) {
            EXPECT_EQ(ReadFileBytes(Path("GAME.RAW")), OldRaw);
        }
    }

    const std::vector<uint8_t> OldRaw = {0x78, 0xEC, 'o', 'l', 'd', 0x00};
};

TEST_F(EncoderFailureTest, EmptySource) {
    struct Case { EncodeFunction encode; const char* source; };
    const Case cases[] = {
        {EncodeTextFile, "GAME.TXT"}, {EncodeBasicFile, "GAME.CAS"}, {EncodeBinaryFile, "GAME.BIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        WriteFileBytes(Path(c.source), {});
        ExpectRefused(c.encode, c.source,
                      "Cannot convert " + Path(c.source) + ": the file is empty");
    }
    std::filesystem::remove(Path("GAME.RAW"));
    ExpectRefused(EncodeTextFile, "GAME.TXT",
                  "Cannot convert " + Path("GAME.TXT") + ": the file is empty");
    EXPECT_FALSE(std::filesystem::exists(Path("GAME.RAW")));
}

TEST_F(EncoderFailureTest, MissingSource) {
    ExpectRefused(EncodeTextFile, "GAME.TXT",
                  "Cannot open " + Path("GAME.TXT") + ": No such file or directory");
}

TEST_F(EncoderFailureTest, SourceThatIsItsOwnOutput) {
    ExpectRefused(EncodeTextFile, "GAME.RAW",
                  "Cannot convert " + Path("GAME.RAW") + ": its output " + Path("GAME.RAW") +
                      " is the same file");
}

TEST_F(EncoderFailureTest, MachineCodeAboveTheTopOfMemory) {
    WriteFileBytes(Path("GAME.COM"), PatternBytes(28673));
    ExpectRefused(EncodeBinaryFile, "GAME.COM",
                  "Cannot convert " + Path("GAME.COM") + ": it has 28673 bytes, a machine-code" +
                      " file loaded at 9000h holds at most 28672");
}

TEST_F(EncoderFailureTest, UnwritableDirectory) {
    WriteFileBytes(Path("GAME.TXT"), PatternBytes(10));
    ASSERT_EQ(chmod(Dir.c_str(), 0555), 0);
    WithoutDacOverride modesCount;
    if (!modesCount.Dropped && geteuid() == 0) GTEST_SKIP() << "cannot drop CAP_DAC_OVERRIDE";
    ExpectRefused(EncodeTextFile, "GAME.TXT",
                  "Cannot create " + Path("GAME.RAW") + ": Permission denied");
}

TEST_F(EncoderFailureTest, DiskFull) {
    WriteFileBytes(Path("GAME.CAS"), PatternBytes(1000));
    FileSizeLimit limit(100000);
    if (!limit.Set) GTEST_SKIP() << "no file size limit to make the disk full";
    ExpectRefused(EncodeBasicFile, "GAME.CAS",
                  "Cannot write " + Path("GAME.RAW") + ": File too large");
}

TEST_F(EncoderFailureTest, RawNameTakenByDirectory) {
    std::filesystem::remove(Path("GAME.RAW"));
    std::filesystem::create_directory(Path("GAME.RAW"));
    WriteFileBytes(Path("GAME.RAW/KEEP"), OldRaw);
    WriteFileBytes(Path("GAME.TXT"), PatternBytes(10));
    ExpectRefused(EncodeTextFile, "GAME.TXT",
                  "Cannot write " + Path("GAME.RAW") + ": Is a directory");
    EXPECT_EQ(ReadFileBytes(Path("GAME.RAW/KEEP")), OldRaw);
}

}  // namespace
