// A container's files as one recording: each exactly as its encoder writes it, a gap
// between them, and every file read back by the decoding chain.
#include <gtest/gtest.h>

#include "core/names.h"
#include "container/cas_container.h"
#include "container/containers.h"
#include "decode/decoders.h"
#include "encode/encoders.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

const std::string kBullet = "|31|■ ";
const std::string kFailure = "|28|■ ";
constexpr size_t kGapBytes = 65535 * 2;

// 10 PRINT 1234 and its end link; on tape three zero bytes follow, 16 in all, so that a
// .cas container pads nothing (its padding would read back as more zero bytes).
const Bytes kImage{0x0C, 0x80, 0x0A, 0x00, 0x91, ' ', '1', '2', '3', '4', 0x00, 0x00, 0x00};
const Bytes kText = [] {
    Bytes text(300, 'r');
    text.push_back('\r');
    text.push_back('\n');
    return text;
}();
// Machine code in the disk layout: C000h to C002h, started at C001h.
const Bytes kDiskBinary{0xFE, 0x00, 0xC0, 0x02, 0xC0, 0x01, 0xC0, 0x3E, 0x01, 0xC9};
const Bytes kPlainCode{0x3E, 0x01, 0xC9};
const Bytes kLoaderData{1, 2, 3, 4, 5, 6, 7, 8};

// Where two recordings part, as a short text: "same" when they do not.
std::string Difference(const Bytes& a, const Bytes& b) {
    auto [left, right] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (left == a.end() && right == b.end()) return "same";
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at byte " + std::to_string(left - a.begin());
}

class TapeEncodeTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        WriteFileBytes(Path("GAME.CAS"), kImage);
        WriteFileBytes(Path("README.TXT"), kText);
        WriteFileBytes(Path("EVEN.TXT"), Bytes(256, 'e'));  // fills its one block
        WriteFileBytes(Path("CODE.BIN"), kDiskBinary);
        WriteFileBytes(Path("PLAIN.COM"), kPlainCode);
        WriteFileBytes(Path("LOADER.DAT"), kLoaderData);
    }

    // The recording that the encoder of `source`'s kind writes, under its own name, which
    // gives the tape name.
    Bytes EncodeNative(const std::string& source, int baud = 1200) {
        StepNames names;
        RecordingReport report;
        RecordingTarget target{"", 44100, baud};
        EXPECT_TRUE(RunEncoderOfKind(ChooseEncoder(ExtOf(source)), Path(source), names, report,
                                     target));
        return ReadFileBytes(names.MsrName);
    }

    // The sources packed into `tape` (.cas or .tsx), and the tape's recording.
    Bytes PackAndEncode(const std::vector<std::string>& sources, const std::string& tape,
                        int baud = 1200) {
        std::vector<std::string> paths;
        for (const std::string& source : sources) paths.push_back(Path(source));
        RecordingReport packReport;
        TapeFormat format = tape.ends_with(".tsx") ? TapeFormat::Tsx : TapeFormat::Cas;
        EXPECT_TRUE(PackTape(paths, Path(tape), format, baud, packReport));
        return EncodeContainer(tape, baud);
    }

    Bytes EncodeContainer(const std::string& tape, int baud = 1200) {
        Names = {};
        Report = {};
        EXPECT_TRUE(EncodeTape(Path(tape), Names, Report, {Path("TAPE.RAW"), 44100, baud}));
        EXPECT_EQ(Names.MsrName, Path("TAPE.RAW"));
        return ReadFileBytes(Path("TAPE.RAW"));
    }

    // The decoding chain on `recording`; the file it extracted, its log in `lines`.
    Bytes DecodeChain(const Bytes& recording, std::vector<std::string>& lines) {
        WriteFileBytes(Path("PIECE.RAW"), recording);
        StepNames names;
        names.FileName = Path("PIECE.RAW");
        RecordingReport report;
        bool extracted =
            RawRecode(names, report) && Phase1Decode(names, report) &&
            Phase2Decode(names, report) &&
            CasDecode(names, report, "Decode > Rescue tape").Outcome == CasOutcome::Extracted;
        lines = report.Lines();
        return extracted ? ReadFileBytes(names.CasName) : Bytes{};
    }

    StepNames Names;
    RecordingReport Report;
};

TEST_F(TapeEncodeTest, AOneFileContainerGivesTheEncodersRecording) {
    for (const char* source : {"GAME.CAS", "README.TXT", "EVEN.TXT", "CODE.BIN", "PLAIN.COM"}) {
        for (const char* tape : {"T.cas", "T.tsx"}) {
            for (int baud : {1200, 2400}) {
                SCOPED_TRACE(std::string(source) + " " + tape + " " + std::to_string(baud));
                const Bytes alone = EncodeNative(source, baud);
                EXPECT_EQ(Difference(PackAndEncode({source}, tape, baud), alone), "same");
            }
        }
    }
}

TEST_F(TapeEncodeTest, SeveralFilesFollowInOrderWithAGapBetween) {
    const Bytes recording =
        PackAndEncode({"GAME.CAS", "README.TXT", "CODE.BIN", "LOADER.DAT"}, "T.cas");
    // Each file as its encoder writes it, the silence of a gap ahead of the next one.
    std::vector<Bytes> pieces;
    for (const char* source : {"GAME.CAS", "README.TXT", "CODE.BIN"}) {
        pieces.push_back(EncodeNative(source));
    }
    size_t at = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_LE(at + pieces[i].size() + kGapBytes, recording.size());
        EXPECT_TRUE(std::equal(pieces[i].begin(), pieces[i].end(), recording.begin() + ptrdiff_t(at)));
        at += pieces[i].size();
        EXPECT_TRUE(std::all_of(recording.begin() + ptrdiff_t(at),
                                recording.begin() + ptrdiff_t(at + kGapBytes),
                                [](uint8_t b) { return b == 0; }));
        at += kGapBytes;
    }
    // The custom block: a short leader, then its bytes, and the recording ends.
    const Bytes rest(recording.begin() + ptrdiff_t(at), recording.end());
    RecordingReader reader(rest);
    EXPECT_EQ(reader.CountOnes(), 1920);
    Bytes custom;
    while (!reader.AtEnd()) custom.push_back(reader.ReadByte());
    EXPECT_EQ(custom, kLoaderData);

    const std::string raw = Path("TAPE.RAW");
    const std::vector<std::string> expected = {
        kBullet + "Reading file " + Path("T.cas"),
        kBullet + "Convert .cas container of 4 files to MSX tape recording " + raw,
        kBullet + "Open this file in your Wave Editor or Player with following params:",
        kBullet + "Sample rate: 44100 Hz",
        kBullet + "Sample type: 16 Bit PCM",
        kBullet + "Signed",
        kBullet + "Byte order: Little-endian",
        kBullet + "Chanels: Mono",
        kBullet + "In PK8020/PK8010 KORVET you can read its files in this order:",
        kBullet + "File 1 of 4: MSX tape BASIC file [GAME  ]",
        kBullet + "LOAD \"CAS:GAME  \"",
        kBullet + "File 2 of 4: MSX tape textfile [README]",
        kBullet + "LOAD \"CAS:README\",A",
        kBullet + "File 3 of 4: MSX tape binary file [CODE  ]",
        kBullet + "LOAD \"CAS:CODE  \",B[,R]",
        kBullet + "Set load addres to C000h, run addres to C001h",
        kBullet + "File 4 of 4: custom block of 8 bytes behind a short leader",
        kBullet + "Sucessfully!!!",
    };
    EXPECT_EQ(Report.Lines(), expected);
    EXPECT_EQ(Report.Events.back(), "line:" + expected.back());
}

// Pack, encode, and the decoding chain on the part of the recording that holds each file:
// every file comes back as its source was.
TEST_F(TapeEncodeTest, EveryFileOfTheRecordingDecodesToItsSource) {
    const std::vector<std::string> sources{"GAME.CAS", "README.TXT", "CODE.BIN", "PLAIN.COM"};
    for (const char* tape : {"T.cas", "T.tsx"}) {
        SCOPED_TRACE(tape);
        const Bytes recording = PackAndEncode(sources, tape);
        Bytes zeros = kImage;
        zeros.insert(zeros.end(), 3, 0x00);
        struct Expected { Bytes Extracted; std::string LoadLine; };
        const Expected expected[] = {
            {zeros, ""},
            {kText, ""},
            {Bytes(kDiskBinary.begin() + 7, kDiskBinary.end()), "Load addres is C000h"},
            {kPlainCode, "Load addres is 9000h"},
        };
        size_t at = 0;
        for (size_t i = 0; i < sources.size(); ++i) {
            SCOPED_TRACE(sources[i]);
            const size_t size = EncodeNative(sources[i]).size();
            ASSERT_LE(at + size, recording.size());
            std::vector<std::string> lines;
            Bytes piece(recording.begin() + ptrdiff_t(at), recording.begin() + ptrdiff_t(at + size));
            EXPECT_EQ(DecodeChain(piece, lines), expected[i].Extracted);
            if (!expected[i].LoadLine.empty()) {
                EXPECT_NE(std::find(lines.begin(), lines.end(), kBullet + expected[i].LoadLine),
                          lines.end());
            }
            at += size + kGapBytes;
        }
        EXPECT_EQ(at - kGapBytes, recording.size());
    }
}

// The chain decodes the first file of a whole tape and says how many follow it, by their
// headers; a custom block has none.
TEST_F(TapeEncodeTest, DecodingATapeOfSeveralFilesTellsOfTheOthers) {
    struct Case {
        std::vector<std::string> sources;
        std::string further;  // "" when no warning is due
    };
    const Case cases[] = {
        {{"GAME.CAS", "README.TXT", "CODE.BIN"}, "2 more files"},
        {{"README.TXT", "CODE.BIN"}, "1 more file"},
        {{"CODE.BIN", "PLAIN.COM", "GAME.CAS"}, "2 more files"},
        {{"README.TXT"}, ""},
        {{"CODE.BIN", "LOADER.DAT"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources.front() + " and " + std::to_string(c.sources.size() - 1));
        std::vector<std::string> lines;
        EXPECT_FALSE(DecodeChain(PackAndEncode(c.sources, "T.cas"), lines).empty());
        const std::string warning = "|30|■ " + Path("PIECE.TX2") + " holds " + c.further +
                                    " after this one; Decode > Rescue tape reads them all";
        auto found = std::find(lines.begin(), lines.end(), warning);
        if (c.further.empty()) {
            EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [](const std::string& line) {
                return line.find("after this one") != std::string::npos;
            }));
        } else {
            ASSERT_NE(found, lines.end());
            EXPECT_TRUE(lines[found - lines.begin() - 1].ends_with(" create succesfully!!!"));
        }
    }
}

TEST_F(TapeEncodeTest, AnEmptyTextGetsABlockOfEndMarks) {
    TapeContents tape;
    TapeFile text;
    text.Kind = TapeFileKind::Text;
    text.Name = "EMPTY ";
    tape.Files.push_back(text);
    WriteFileBytes(Path("E.cas"), WriteCas(tape));
    Tape written = DecodeRecording(EncodeContainer("E.cas"));
    EXPECT_EQ(written.TypeBytes, Bytes(10, 0xEA));
    ASSERT_EQ(written.Blocks.size(), 1u);
    EXPECT_EQ(written.Blocks[0].Payload, Bytes(257, 0x1A));
}

TEST_F(TapeEncodeTest, RefusesATruncatedContainerAndWritesNothing) {
    const Bytes marker{0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74};
    Bytes cas = marker;
    cas.insert(cas.end(), 10, 0xD0);
    for (char c : std::string("CODE  ")) cas.push_back(static_cast<uint8_t>(c));
    WriteFileBytes(Path("CUT.cas"), cas);
    StepNames names;
    RecordingReport report;
    EXPECT_FALSE(EncodeTape(Path("CUT.cas"), names, report));
    std::vector<std::string> lines = report.Lines();
    ASSERT_EQ(lines.size(), 1u);  // the failure alone
    EXPECT_TRUE(lines[0].starts_with(kFailure + "Cannot read " + Path("CUT.cas") + ": "))
        << lines[0];
    EXPECT_FALSE(std::filesystem::exists(Path("CUT.RAW")));
}

}  // namespace
