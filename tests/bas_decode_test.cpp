#include "basic/bas_decode.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/log_lines.h"
#include "core/names.h"
#include "file_failures.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string kBullet = "|31|■ ";
const std::string kWarning = "|30|■ ";
const std::string kFailure = "|28|■ ";

std::vector<uint8_t> Bytes(std::initializer_list<int> bytes) {
    std::vector<uint8_t> out;
    for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
    return out;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A line as the image holds it: link, number, body through its 0x00.
std::vector<uint8_t> Line(int link, int number, const std::vector<uint8_t>& body) {
    return Joined({Bytes({link & 0xFF, link >> 8, number & 0xFF, number >> 8}), body});
}

const std::vector<uint8_t> kEndLink = {0x00, 0x00};

class BasDecodeTest : public TempDirTest {
protected:
    // Lists `image` as GAME.CAS beside the recording GAME.RAW.
    bool Decode(const std::vector<uint8_t>& image) {
        WriteFileBytes(Path("GAME.CAS"), image);
        return Run();
    }
    // BAS decode, or with a dialect the listing in it.
    bool Run(std::optional<DialectChoice> dialect = std::nullopt) {
        Report = RecordingReport();
        Names = StepNames();
        Names.FileName = Path("GAME.RAW");
        return dialect ? BasDecodeIn(Names, Report, *dialect) : BasDecode(Names, Report);
    }
    std::string Bas() const { return Text(ReadFileBytes(Path("GAME.BAS"))); }

    std::string OpenLine() const { return kBullet + "Open file " + Path("GAME.CAS") + " for reading"; }
    std::string ProcessingLine() const {
        return kBullet + "Processing BAS file create " + Path("GAME.BAS");
    }
    std::string SuccessLine() const {
        return kBullet + "BAS file " + Path("GAME.BAS") + " create succesfully!!!";
    }
    std::string EarlyLine(std::optional<int> lineNumber) const {
        std::string line = kWarning + "The program image " + Path("GAME.CAS") + " ends early";
        if (lineNumber) line += ", in line " + std::to_string(*lineNumber);
        return line;
    }

    StepNames Names;
    RecordingReport Report;
};

TEST_F(BasDecodeTest, LogNamesCaptionAndListing) {
    ASSERT_TRUE(Decode(Bytes({0x0A, 0x80, 0x0A, 0x00, 0x91, 0x20, 0x41, 0x00, 0x00, 0x00})));
    EXPECT_EQ(Bas(), "10 PRINT A\r\n");
    EXPECT_EQ(Report.Events, (std::vector<std::string>{
                                 "line:" + OpenLine(),
                                 "line:" + ProcessingLine(),
                                 "begin:Process BAS file create",
                                 "value:80",  // 8 of the 10 bytes read after the line
                                 "line:" + SuccessLine(),
                                 "end",
                             }));
    EXPECT_EQ(Names.CasName, Path("GAME.CAS"));
    EXPECT_EQ(Names.BasName, Path("GAME.BAS"));
    EXPECT_EQ(DirEntries(Dir), (std::set<std::string>{"GAME.BAS", "GAME.CAS"}));
    EXPECT_TRUE(OpenFilesUnder(Dir).empty());
}

// Once per line: the bytes read so far against the image's size.
// In a dialect: the same names, a caption of its own, and the dialect used and why in the
// log before the listing's last line; MSX BASIC's listing ends in its end mark.
TEST_F(BasDecodeTest, InADialectTheLogSaysWhichAndWhy) {
    const auto image = Bytes({0x0A, 0x80, 0x0A, 0x00, 0x91, 0x20, 0x41, 0x00, 0x00, 0x00});
    WriteFileBytes(Path("GAME.CAS"), image);
    struct Case { DialectChoice choice; std::string reason; std::string listing; };
    const Case cases[] = {
        {DialectChoice::Korvet, "Korvet BASIC, as asked", "10 PRINT A\r\n"},
        {DialectChoice::Msx, "MSX BASIC, as asked", "10 PRINT A\r\n\x1A"},
        // Line 10 alone, its link where it ends for a text from 0x8002: nothing tells the
        // dialects apart in it.
        {DialectChoice::Auto,
         "Korvet BASIC: its lines are linked from &H8002 and every token is defined",
         "10 PRINT A\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        ASSERT_TRUE(Run(c.choice));
        EXPECT_EQ(Bas(), c.listing);
        std::vector<std::string> expected = {
            "line:" + OpenLine(),
            "line:" + kBullet + "Write the BASIC listing to " + Path("GAME.BAS"),
            "begin:List BASIC program",
            "value:80",
        };
        // The reason in as many lines as the log window needs for it.
        for (const std::string& line : BulletLines("Read " + Path("GAME.CAS") + " as " + c.reason)) {
            expected.push_back("line:" + line);
        }
        expected.push_back("line:" + kBullet + "BASIC listing " + Path("GAME.BAS") + " written");
        expected.push_back("end");
        EXPECT_EQ(Report.Events, expected);
        EXPECT_EQ(Names.CasName, Path("GAME.CAS"));
        EXPECT_EQ(Names.BasName, Path("GAME.BAS"));
    }
    // A cut image: its warning, in the warnings' colour.
    WriteFileBytes(Path("GAME.CAS"), std::vector<uint8_t>(image.begin(), image.begin() + 6));
    ASSERT_TRUE(Run(DialectChoice::Msx));
    EXPECT_EQ(Report.Lines().at(3), EarlyLine(10));
    EXPECT_EQ(Bas(), "10 PRINT \r\n\x1A");
    // A missing image: the failure, and no listing.
    fs::remove(Path("GAME.CAS"));
    fs::remove(Path("GAME.BAS"));
    EXPECT_FALSE(Run(DialectChoice::Auto));
    EXPECT_EQ(Report.Lines().back(),
              kFailure + "Cannot open " + Path("GAME.CAS") + ": No such file or directory");
    EXPECT_FALSE(fs::exists(Path("GAME.BAS")));
    EXPECT_TRUE(OpenFilesUnder(Dir).empty());
}

TEST_F(BasDecodeTest, ProgressAfterEveryLine) {
    const auto body = Bytes({0x81, 0x00});
    ASSERT_TRUE(Decode(Joined({{0xFF}, Line(1, 1, body), Line(1, 2, body), Line(1, 3, body),
                               Line(1, 4, body), kEndLink})));  // 27 bytes
    std::vector<std::string> values;
    for (const std::string& event : Report.Events) {
        if (event.starts_with("value:")) values.push_back(event);
    }
    // Lines end at bytes 7, 13, 19 and 25.
    EXPECT_EQ(values, (std::vector<std::string>{"value:25", "value:48", "value:70", "value:92"}));
    EXPECT_EQ(Bas(), "1 END\r\n2 END\r\n3 END\r\n4 END\r\n");
}

TEST_F(BasDecodeTest, ImageLayout) {
    const auto printA = Bytes({0x91, 0x20, 0x41, 0x00});
    struct Case {
        const char* what;
        std::vector<uint8_t> image;
        std::string listing;
    };
    const Case cases[] = {
        {"no marker: the first byte is the link's low byte",
         Joined({Line(0x800A, 10, printA), kEndLink}), "10 PRINT A\r\n"},
        {"marker", Joined({{0xFF}, Line(0x800A, 10, printA), kEndLink}), "10 PRINT A\r\n"},
        {"marker, then a link whose low byte is 0xFF too",
         Joined({{0xFF}, Line(0xFFFF, 10, printA), kEndLink}), "10 PRINT A\r\n"},
        {"link 0x0001", Joined({Line(0x0001, 10, printA), kEndLink}), "10 PRINT A\r\n"},
        {"link with a zero low byte", Joined({Line(0x0100, 10, printA), kEndLink}),
         "10 PRINT A\r\n"},
        {"end link at once", kEndLink, ""},
        {"marker and end link", Bytes({0xFF, 0x00, 0x00}), ""},
        {"nothing after the end link is read",
         Joined({{0xFF}, kEndLink, Line(1, 10, printA), kEndLink}), ""},
        {"body only 0x00", Joined({Line(1, 10, {0x00}), kEndLink}), "10 \r\n"},
        {"numbers 0 and 65535", Joined({Line(1, 0, printA), Line(1, 65535, printA), kEndLink}),
         "0 PRINT A\r\n65535 PRINT A\r\n"},
        {"numbers out of order and repeated",
         Joined({Line(1, 30, printA), Line(1, 10, printA), Line(1, 10, {0x81, 0x00}), kEndLink}),
         "30 PRINT A\r\n10 PRINT A\r\n10 END\r\n"},
        {"end of the file right after a line's 0x00",
         Joined({{0xFF}, Line(1, 10, printA), Line(1, 20, {0x81, 0x00})}),
         "10 PRINT A\r\n20 END\r\n"},
        {"trailing zeros after the end link",
         Joined({Line(1, 10, printA), kEndLink, {0x00, 0x00, 0x00}}), "10 PRINT A\r\n"},
        {"stale bytes after the end link",
         Joined({Line(1, 10, printA), kEndLink, {0x1A}, Line(1, 20, printA), {0x01}}),
         "10 PRINT A\r\n"},
        {"bytes as they are: code page text, a line feed, a carriage return",
         Joined({Line(1, 5, {0x22, 0x8F, 0x0A, 0x0D, 0x22, 0xFF, 0xA0, 0x00}), kEndLink}),
         "5 \"\x8F\n\r\"\x84\x82\x93\x95\x81\x80\x89\x92\x8E\x82\x9B\x89 \x92\x8E\x8A\x85\x8D \xA0\r\n"},
        {"a long line is cut, the next one read from its place",
         Joined({Line(1, 1, Joined({std::vector<uint8_t>(300, 'L'), {0x00}})), Line(1, 2, printA),
                 kEndLink}),
         "1 " + std::string(255, 'L') + "\r\n2 PRINT A\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Decode(c.image));
        EXPECT_EQ(Bas(), c.listing);
        // The same three lines whatever the program holds, an empty one included.
        EXPECT_EQ(Report.Lines(),
                  (std::vector<std::string>{OpenLine(), ProcessingLine(), SuccessLine()}));
    }
}

// Cut at every length: the lines read so far, the cut line with what was read of it, a
// warning naming the line once its number is known, and the BAS file kept.
TEST_F(BasDecodeTest, ImageCutAtEveryPlace) {
    const std::vector<uint8_t> image = Joined({
        {0xFF},
        Line(0x0101, 10, {0x84, 0x31, 0x3A, 0x81, 0x00}),        // bytes 1..9
        Line(0x0202, 20, {0x22, 0x41, 0x22, 0x8F, 0x42, 0x00}),  // bytes 10..19
        Line(0x0303, 30, {0x1C, 0x39, 0x30, 0x00}),              // bytes 20..27
        kEndLink,                                                // bytes 28, 29
    });
    ASSERT_EQ(image.size(), 30u);
    const std::string line10 = "10 DATA1:END\r\n";
    const std::string line20 = "20 \"A\"REMB\r\n";
    struct Cut {
        size_t length;
        std::string listing;
        std::optional<int> early;  // the line the warning names, if any
        bool warned = true;
    };
    const std::optional<int> none;
    const Cut cuts[] = {
        {1, "", none},  // the marker alone
        {2, "", none},  // inside the link
        {3, "", none},  // link, no number
        {4, "", none},  // inside the number
        {5, "10 \r\n", 10},  // no byte of the body
        {6, "10 DATA\r\n", 10},
        {7, "10 DATA1\r\n", 10},
        {8, "10 DATA1:\r\n", 10},
        {9, "10 DATA1:END\r\n", 10},  // all but the body's 0x00
        {10, line10, none, false},
        {11, line10, none},
        {12, line10, none},
        {13, line10, none},
        {14, line10 + "20 \r\n", 20},
        {15, line10 + "20 \"\r\n", 20},  // inside the string
        {16, line10 + "20 \"A\r\n", 20},
        {17, line10 + "20 \"A\"\r\n", 20},
        {18, line10 + "20 \"A\"REM\r\n", 20},  // inside the REM text
        {19, line10 + "20 \"A\"REMB\r\n", 20},
        {20, line10 + line20, none, false},
        {21, line10 + line20, none},
        {22, line10 + line20, none},
        {23, line10 + line20, none},
        {24, line10 + line20 + "30 \r\n", 30},
        {25, line10 + line20 + "30 \r\n", 30},  // inside the payload
        {26, line10 + line20 + "30 \r\n", 30},
        {27, line10 + line20 + "30 12345\r\n", 30},
        {28, line10 + line20 + "30 12345\r\n", none, false},
        {29, line10 + line20 + "30 12345\r\n", none},  // inside the end link
        {30, line10 + line20 + "30 12345\r\n", none, false},
    };
    for (const Cut& cut : cuts) {
        SCOPED_TRACE("cut after " + std::to_string(cut.length) + " bytes");
        ASSERT_TRUE(Decode({image.begin(), image.begin() + static_cast<ptrdiff_t>(cut.length)}));
        EXPECT_EQ(Bas(), cut.listing);
        std::vector<std::string> lines{OpenLine(), ProcessingLine()};
        if (cut.warned) lines.push_back(EarlyLine(cut.early));
        lines.push_back(SuccessLine());
        EXPECT_EQ(Report.Lines(), lines);
        EXPECT_EQ(Report.Events.back(), "end");
    }
}

// Each rule of a line body cut by the end of the file ends the listing there.
TEST_F(BasDecodeTest, BodyCutInsideEachRule) {
    struct Case {
        std::vector<uint8_t> body;
        std::string text;
    };
    const Case cases[] = {
        {{0x91, 0x3A}, "PRINT:"},
        {{0x84, 0x22, 0x3A, 0x41}, "DATA\":A"},
        {{0x8F, 0x22}, "REM\""},
        {{0x22, 0x3A}, "\":"},
        {{0x41, 0xFF}, "A"},
        {{0x41, 0x1F, 0x00, 0x00, 0x00, 0x00}, "A"},
        {{0x41, 0x1D, 0x00}, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(Decode(Joined({Line(1, 10, {0x81, 0x00}), Line(1, 65535, c.body)})));
        EXPECT_EQ(Bas(), "10 END\r\n65535 " + c.text + "\r\n");
        EXPECT_EQ(Report.Lines(), (std::vector<std::string>{OpenLine(), ProcessingLine(),
                                                            EarlyLine(65535), SuccessLine()}));
    }
}

TEST_F(BasDecodeTest, RunAgainReplacesTheListing) {
    WriteFileBytes(Path("GAME.BAS"), Bytes({'o', 'l', 'd', 0x0D, 0x0A, 'x'}));
    ASSERT_TRUE(Decode(Joined({Line(1, 10, {0x81, 0x00}), kEndLink})));
    EXPECT_EQ(Bas(), "10 END\r\n");
    ASSERT_TRUE(Run());
    EXPECT_EQ(Bas(), "10 END\r\n");
    EXPECT_EQ(DirEntries(Dir), (std::set<std::string>{"GAME.BAS", "GAME.CAS"}));
}

// A failure logs one failure line after the progress display has gone; an older listing
// stays as it was and no temporary file is left.
class BasDecodeFailureTest : public BasDecodeTest {
protected:
    void ExpectFailure(const std::string& failure, bool withOldBas = true) {
        if (withOldBas) WriteFileBytes(Path("GAME.BAS"), OldBas);
        auto entriesBefore = DirEntries(Dir);
        EXPECT_FALSE(Run());
        // The opening lines come only for an image that opened and was not refused.
        const bool imageFailed = failure.find(Path("GAME.CAS")) != std::string::npos;
        std::vector<std::string> opening{"begin:Process BAS file create"};
        if (!imageFailed) {
            opening.insert(opening.begin(), {"line:" + OpenLine(), "line:" + ProcessingLine()});
        }
        ASSERT_GE(Report.Events.size(), opening.size() + 2);
        EXPECT_EQ(std::vector<std::string>(Report.Events.begin(),
                                           Report.Events.begin() + opening.size()),
                  opening);
        EXPECT_EQ(std::vector<std::string>(Report.Events.end() - 2, Report.Events.end()),
                  (std::vector<std::string>{"end", "line:" + kFailure + failure}));
        for (const std::string& line : Report.Lines()) {
            EXPECT_EQ(line.find("succesfully"), std::string::npos) << line;
        }
        EXPECT_EQ(DirEntries(Dir), entriesBefore);
        if (withOldBas) {
            EXPECT_EQ(ReadFileBytes(Path("GAME.BAS")), OldBas);
        }
        EXPECT_TRUE(OpenFilesUnder(Dir).empty());
    }

    const std::vector<uint8_t> OldBas = Bytes({'1', '0', ' ', 'O', 'L', 'D', 0x0D, 0x0A});
};

TEST_F(BasDecodeFailureTest, EmptyImage) {
    WriteFileBytes(Path("GAME.CAS"), {});
    ExpectFailure("Cannot convert " + Path("GAME.CAS") + ": the file is empty", false);
    EXPECT_FALSE(fs::exists(Path("GAME.BAS")));
    ExpectFailure("Cannot convert " + Path("GAME.CAS") + ": the file is empty");
}

TEST_F(BasDecodeFailureTest, MissingImage) {
    ExpectFailure("Cannot open " + Path("GAME.CAS") + ": No such file or directory", false);
    EXPECT_FALSE(fs::exists(Path("GAME.BAS")));
    ExpectFailure("Cannot open " + Path("GAME.CAS") + ": No such file or directory");
}

TEST_F(BasDecodeFailureTest, ImageIsADirectory) {
    fs::create_directory(Path("GAME.CAS"));
    ExpectFailure("Cannot open " + Path("GAME.CAS") + ": Is a directory");
}

TEST_F(BasDecodeFailureTest, ListingCannotBeWritten) {
    // 2000 lines "10 PRINT A" make a listing of 24000 bytes.
    std::vector<uint8_t> image;
    for (int i = 0; i < 2000; ++i) {
        auto line = Line(1, 10, Bytes({0x91, 0x20, 0x41, 0x00}));
        image.insert(image.end(), line.begin(), line.end());
    }
    WriteFileBytes(Path("GAME.CAS"), image);
    WriteFileBytes(Path("GAME.BAS"), OldBas);
    FileSizeLimit limit(4096);
    if (!limit.Set) GTEST_SKIP() << "no file size limit to make the disk full";
    ExpectFailure("Cannot write " + Path("GAME.BAS") + ": File too large");
}

TEST_F(BasDecodeFailureTest, ListingNameTakenByADirectory) {
    WriteFileBytes(Path("GAME.CAS"), Joined({Line(1, 10, {0x81, 0x00}), kEndLink}));
    fs::create_directory(Path("GAME.BAS"));
    ExpectFailure("Cannot write " + Path("GAME.BAS") + ": Is a directory", false);
    EXPECT_TRUE(fs::is_directory(Path("GAME.BAS")));
}

// Programs from a Korvet system disk, checked against what their bytes say.
class KorvetProgramTest : public BasDecodeTest {
protected:
    void ExpectListing(const std::string& name, const std::vector<std::string>& lines) {
        fs::path source = fs::path(TAPIREX_SHARED_DIR) / "fixtures" / "korvet" / name;
        if (!fs::exists(source)) GTEST_SKIP() << source << " is not there";
        ASSERT_TRUE(Decode(ReadFileBytes(source.string())));
        std::string expected;
        for (const std::string& line : lines) expected += line + "\r\n";
        std::string listing = Bas();
        // Line by line first, so that a fault names its line.
        std::vector<std::string> got;
        for (size_t at = 0; at < listing.size();) {
            size_t end = listing.find("\r\n", at);
            if (end == std::string::npos) end = listing.size();
            got.push_back(listing.substr(at, end - at));
            at = end + 2;
        }
        for (size_t i = 0; i < std::min(got.size(), lines.size()); ++i) {
            EXPECT_EQ(got[i], lines[i]) << "line " << i;
        }
        EXPECT_EQ(listing, expected);
        EXPECT_EQ(Report.Lines(),
                  (std::vector<std::string>{OpenLine(), ProcessingLine(), SuccessLine()}));
    }
};

// Sets the palette and draws a bar in each colour.
TEST_F(KorvetProgramTest, PaletteBars) {
    ExpectListing("A.CAS", {
                               "5 CLS:PCLS",
                               "10 DX=8*4",
                               "20 DATA 0,1,4,5,2,3,6,7",
                               "30 FOR I=0 TO 7",
                               "35 POKE &HFAFB,I+I*16",
                               "36 POKE &HFAFB,(I+8)*16+(I+8)",
                               "40 READ D",
                               "50 X=I*DX",
                               "51 X1=(8*DX)+(I*DX)",
                               "60 LINE(X,0)-(X+DX,100),D,BF",
                               "61 LINE(X1,0)-(X1+DX,100),D,BF",
                               "65 LINE(X,100)-(X+DX,200),I,BF",
                               "70 NEXT",
                           });
}

// Puts the texts of the function keys into memory at 173000 octal, then leaves BASIC.
TEST_F(KorvetProgramTest, SystemFunctionKeys) {
    ExpectListing("SYS.CAS", {
                                 "10 DATA \"DIR @          \"",
                                 "20 DATA \"TYPE @         \"",
                                 "30 DATA \"ERA @        \"",
                                 "40 DATA \"REN @         \"",
                                 "50 DATA \"MIM @          \"",
                                 "60 DATA \"BASIC KEY_@\"",
                                 "70 DATA \"SAVE @\"",
                                 "80 DATA \"@\"",
                                 "90 DATA \"@\"",
                                 "100 DATA \"BASIC KEY_@\"",
                                 "110 DEF FNA(N)=&O173000+16*(N-1)",
                                 "120 FOR J=1 TO 10",
                                 "130 READ A$",
                                 "140 A=FNA(J)",
                                 "150 FOR I=1 TO LEN(A$)",
                                 "160 L$=MID$(A$,I,1)",
                                 "170 IF L$=\"_\" THEN L$=CHR$(13)",
                                 "180 IF L$=\"@\" THEN L$=CHR$(0)",
                                 "190 POKE A,ASC(L$)",
                                 "200 A=A+1",
                                 "210 NEXT",
                                 "220 NEXT",
                                 "240 SYSTEM",
                             });
}

// The same for BASIC's keys, with ' standing for a quote; stale bytes follow its end.
TEST_F(KorvetProgramTest, BasicFunctionKeys) {
    ExpectListing("KEY.CAS", {
                                 "10 DATA \"CLS_@          \"",
                                 "20 DATA \"LOAD'@         \"",
                                 "30 DATA \"EDIT @         \"",
                                 "40 DATA \"LIST @         \"",
                                 "50 DATA \"RUN_@          \"",
                                 "60 DATA \"PCLS_ @\"",
                                 "70 DATA \"SAVE'@\"",
                                 "80 DATA \"AUTO @\"",
                                 "90 DATA \"RENUM @\"",
                                 "100 DATA \"RUN'SYS_@\"",
                                 "110 DEF FNA(N)=&O173000+16*(N-1)",
                                 "120 FOR J=1 TO 10",
                                 "130 READ A$",
                                 "135 A=FNA(J)",
                                 "140 FOR I=1 TO LEN(A$)",
                                 "150 L$=MID$(A$,I,1)",
                                 "160 IF L$=\"'\" THEN L$=CHR$(34)",
                                 "170 IF L$=\"_\" THEN L$=CHR$(13)",
                                 "180 IF L$=\"@\" THEN L$=CHR$(0)",
                                 "190 POKE A,ASC(L$)",
                                 "195 A=A+1",
                                 "200 NEXT",
                                 "210 NEXT",
                                 "220 NEW",
                             });
}

}  // namespace
