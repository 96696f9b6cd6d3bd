// Listings in either dialect and the choice between them: whole MSX programs tokenized and
// listed back, the dialect found for MSX programs and for the Korvet's, and how a listing is
// written out.
#include "basic/program_lister.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "basic/detokenizer.h"
#include "basic/program_survey.h"
#include "msx_program.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using msx::Bytes;

Bytes Of(std::initializer_list<int> bytes) { return {bytes.begin(), bytes.end()}; }

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The canonical text of a program that uses most of what MSX BASIC stores: every kind of
// constant, ELSE, the apostrophe, strings, DATA and REM, functions and operators.
const std::vector<msx::Line> kGame = {
    {10, "REM A GAME"},
    {20, "SCREEN 1:COLOR 15,4,4:KEY OFF:CLS"},
    {30, "DEFINT A-Z:DIM M(10,10)"},
    {40, "' THE BOARD"},
    {50, "FOR I=0 TO 10:FOR J=0 TO 10 STEP 2:M(I,J)=I*J+1:NEXT J,I"},
    {60, "LOCATE 5,5:PRINT \"SCORE\";S;TAB(20);\"TIME\""},
    {70, "A$=INKEY$:IF A$=\"\" THEN 70 ELSE IF A$=\" \" THEN GOSUB 200:GOTO 60"},
    {80, "X=STICK(0):IF STRIG(0) THEN PLAY \"T120O4CDE\""},
    {90, "ON X GOTO 100,110,120"},
    {100, "PSET(10,20),15:LINE(0,0)-(255,191),1,BF:CIRCLE(128,96),50"},
    {110, "R=RND(1)*1.5+.5:T#=1.23456789#:V!=1000000!:W=2E-07:Z=5.123E+21"},
    {120, "P=1.2345678901235E+14:Q#=1000000#:E=-1.12346:F=99999999999999#:G=1E+14"},
    {130, "POKE &HF3DB,0:VPOKE &H1800,&O17:B=&B101:H=12345:K=.025"},
    {140, "IF A>1 AND B<2 OR C=3 THEN D=A\\B MOD 3 XOR 1 EQV 2 IMP 4"},
    {150, "PRINT LEFT$(A$,1);MID$(A$,2,1);RIGHT$(A$,1);CHR$(65);STR$(VPEEK(0))"},
    {160, "DATA 1,\"A:B\",3:READ N"},
    {170, "SOUND 0,255:BEEP:'END OF LOOP"},
    {180, "SPRITE$(0)=CHR$(255):PUT SPRITE 0,(X,Y),15,0"},
    {190, "OPEN \"GRP:\" FOR OUTPUT AS #1:PRINT #1,\"HI\":CLOSE"},
    {200, "RETURN"},
    {65529, "END"},
};

// Nothing in it but what the Korvet's tokens share with MSX BASIC's: only the links tell.
const std::vector<msx::Line> kHello = {{10, "PRINT \"HELLO\""}, {20, "GOTO 10"}};

std::string Listed(const std::vector<msx::Line>& lines, std::string_view lineEnd = "\r\n") {
    std::string text;
    for (const msx::Line& line : lines) {
        text += std::to_string(line.Number) + " " + line.Text + std::string(lineEnd);
    }
    return text;
}

class MsxListingTest : public TempDirTest {
protected:
    struct Result {
        ProgramListing Listing;
        std::string Text;
    };
    Result List(const Bytes& image, DialectChoice choice, const ListingStyle& style = {}) {
        std::string name = Path("PROGRAM" + std::to_string(Files++) + ".CAS");
        WriteFileBytes(name, image);
        return ListFile(name, choice, style);
    }
    Result ListFile(const std::string& name, DialectChoice choice, const ListingStyle& style = {}) {
        InputFile input(name);
        RecordingReport report;
        ProgressMeter progress(report, input.Size());
        Result result;
        result.Listing = WriteProgramListing(input, choice, style, progress,
                                             [&](std::string_view piece) { result.Text += piece; });
        return result;
    }
    DialectVerdict Verdict(const Bytes& image) { return ChooseDialect(SurveyProgram(image)); }

    int Files = 0;
};

// A program tokenized as MSX BASIC stores it lists back as its text, as SAVE "X",A writes
// it: CR LF after each line, 0x1A at the end; from a tape, a disk file, and the text of a
// 16 KiB machine.
TEST_F(MsxListingTest, WholeProgramsListBack) {
    for (const auto* program : {&kGame, &kHello}) {
        for (bool disk : {false, true}) {
            for (unsigned start : {0x8001u, 0xC001u}) {
                SCOPED_TRACE(std::to_string(program->size()) + " lines, disk " +
                             std::to_string(disk) + ", text at " + std::to_string(start));
                Bytes image = msx::Image(*program, disk, start);
                for (DialectChoice choice : {DialectChoice::Msx, DialectChoice::Auto}) {
                    Result result = List(image, choice);
                    EXPECT_EQ(result.Text, Listed(*program) + "\x1A");
                    EXPECT_EQ(result.Listing.Dialect, BasicDialect::Msx);
                    EXPECT_FALSE(result.Listing.End.Early);
                    EXPECT_EQ(result.Listing.LostPointers, 0u);
                    EXPECT_EQ(result.Listing.CutLines, 0u);
                }
            }
        }
    }
}

TEST_F(MsxListingTest, TheReasonSaysWhy) {
    EXPECT_EQ(Verdict(msx::Image(kGame, false)).Reason,
              "MSX BASIC: its lines are linked from &H8001, its numbers are BCD and every token "
              "is defined");
    EXPECT_EQ(Verdict(msx::Image(kHello, true, 0xC001)).Reason,
              "MSX BASIC: its lines are linked from &HC001 and every token is defined");
    EXPECT_EQ(List(msx::Image(kHello, true), DialectChoice::Msx).Listing.Reason,
              "MSX BASIC, as asked");
    EXPECT_EQ(List(msx::Image(kHello, true), DialectChoice::Korvet).Listing.Reason,
              "Korvet BASIC, as asked");
    EXPECT_EQ(Verdict(Of({0xFF, 0x00, 0x00})).Reason,
              "Korvet BASIC: no line tells the dialects apart, and a tie goes to the Korvet");
}

// The Korvet's own programs always come out as the Korvet's, listed as its lister lists them.
TEST_F(MsxListingTest, KorvetProgramsStayKorvet) {
    const fs::path fixtures = fs::path(TAPIREX_SHARED_DIR) / "fixtures" / "korvet";
    if (!fs::exists(fixtures)) GTEST_SKIP() << fixtures << " is not there";
    for (const char* name : {"A.CAS", "KEY.CAS", "SYS.CAS"}) {
        SCOPED_TRACE(name);
        std::string path = (fixtures / name).string();
        DialectVerdict verdict = ChooseDialect(SurveyProgramFile(path));
        EXPECT_EQ(verdict.Dialect, BasicDialect::Korvet);
        // MSX BASIC defines every code they hold, but its text is not where their links
        // place it.
        EXPECT_EQ(verdict.Reason,
                  "Korvet BASIC: its lines are linked from &H65EB and every token is defined");
        Result found = ListFile(path, DialectChoice::Auto);
        EXPECT_EQ(found.Listing.Dialect, BasicDialect::Korvet);
        EXPECT_EQ(found.Listing.Reason, verdict.Reason);
        EXPECT_EQ(found.Text, ListFile(path, DialectChoice::Korvet).Text);
        EXPECT_FALSE(found.Text.ends_with("\x1A"));  // no end mark of MSX BASIC's
    }
}

// Images of the same bytes but for the links and the reals: each comes out in the dialect
// whose reading is sound, and a tie goes to the Korvet.
TEST_F(MsxListingTest, TheSoundReadingWins) {
    // A=1.5: MSX BASIC's "=" and its BCD single; the Korvet reads ">" and a zero MBF
    // exponent with other bytes set.
    Bytes msxBody = Of({0x41, 0xEF, 0x1D, 0x41, 0x15, 0x00, 0x00, 0x00});
    // A=1.5 on the Korvet: its "=" (0xF0) and MBF 1.5 (00 00 40 81).
    Bytes korvetBody = Of({0x41, 0xF0, 0x1D, 0x00, 0x00, 0x40, 0x81, 0x00});
    // Lines 10 and 20 of the same body, linked as in memory from `start`, or by links that
    // lead nowhere (both 0x1234).
    auto image = [](const Bytes& body, std::optional<unsigned> start) {
        Bytes out = {0xFF};
        for (int number : {10, 20}) {
            unsigned link = start ? *start + static_cast<unsigned>(out.size() - 1 + 4 + body.size())
                                  : 0x1234;
            out = Joined({out, Of({int(link & 0xFF), int(link >> 8), number, 0}), body});
        }
        return Joined({out, Of({0, 0})});
    };
    EXPECT_EQ(Verdict(image(msxBody, 0x8001)).Dialect, BasicDialect::Msx);
    EXPECT_EQ(Verdict(image(korvetBody, 0x65EB)).Dialect, BasicDialect::Korvet);
    EXPECT_EQ(Verdict(image(korvetBody, 0x65EB)).Reason,
              "Korvet BASIC: its lines are linked from &H65EB, its numbers are MBF and every "
              "token is defined");
    // Links that lead nowhere: the numbers decide.
    EXPECT_EQ(Verdict(image(msxBody, std::nullopt)).Reason,
              "MSX BASIC: its reading has 2 faults, the reading as Korvet BASIC 4");
    EXPECT_EQ(Verdict(image(korvetBody, std::nullopt)).Dialect, BasicDialect::Korvet);
    // MSX BASIC's numbers where MSX BASIC keeps its text, read as the Korvet's.
    EXPECT_EQ(Verdict(image(korvetBody, 0x8001)).Dialect, BasicDialect::Korvet);
    // Nothing to tell them apart: faults alike.
    Bytes plain = Of({0x91, 0x20, 0x41, 0x00});
    EXPECT_EQ(Verdict(image(plain, std::nullopt)).Reason,
              "Korvet BASIC: both readings have 2 faults, and a tie goes to the Korvet");
    // A line alone shows no start of the Korvet's wrong.
    Bytes one = Of({0xFF, 0x34, 0x12, 10, 0, 0x91, 0x00, 0x00, 0x00});
    EXPECT_EQ(Verdict(one).Reason,
              "Korvet BASIC: its lines are linked from &H122E and every token is defined");
    // Codes that only one of them defines.
    Bytes msxCodes = Of({0xC1, 0x20, 0x22, 0x41, 0x22, 0x3A, 0xC0, 0x00});  // PLAY "A":BEEP
    EXPECT_EQ(Verdict(image(msxCodes, std::nullopt)).Dialect, BasicDialect::Msx);
    Bytes korvetCodes = Of({0xFD, 0x20, 0xFF, 0x8F, 0x00});  // \ FRE on the Korvet
    EXPECT_EQ(Verdict(image(korvetCodes, std::nullopt)).Dialect, BasicDialect::Korvet);
}

// Each reading counts what its machine would not have stored: links, reals, codes.
TEST_F(MsxListingTest, SurveyCountsEachReadingsFaults) {
    // Line 10: 0xFD (the Korvet's "\", none of MSX BASIC's), MSX BASIC's MKD$ (FF B0) and
    // PLAY (0xC1), neither the Korvet's; line 20: a BCD single and an MBF single.
    Bytes line10 = Of({0xFD, 0xFF, 0xB0, 0xC1, 0x00});
    Bytes line20 = Of({0x1D, 0x41, 0x15, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x40, 0x81, 0x00});
    unsigned next = 0x8001 + 4 + static_cast<unsigned>(line10.size());
    unsigned end = next + 4 + static_cast<unsigned>(line20.size());
    Bytes image = Joined({Of({0xFF, int(next & 0xFF), int(next >> 8), 10, 0}), line10,
                          Of({int(end & 0xFF), int(end >> 8), 20, 0}), line20, Of({0, 0})});
    ProgramSurvey survey = SurveyProgram(image);
    EXPECT_TRUE(survey.MsxMarker);
    EXPECT_EQ(survey.Msx.Lines, 2u);
    EXPECT_EQ(survey.Msx.Reals, 2u);
    EXPECT_EQ(survey.Msx.LinkFaults, 0u);
    EXPECT_EQ(survey.Msx.NumberFaults, 1u);  // the MBF single
    EXPECT_EQ(survey.Msx.TokenFaults, 1u);   // 0xFD
    EXPECT_EQ(survey.Msx.TextStart, 0x8001);
    EXPECT_EQ(survey.Korvet.LinkFaults, 2u);  // the text sits where MSX BASIC keeps its own
    EXPECT_EQ(survey.Korvet.NumberFaults, 1u);  // the BCD single
    EXPECT_EQ(survey.Korvet.TokenFaults, 2u);   // MKD$ and 0xC1
    EXPECT_EQ(survey.MsxLines.TextStart(), 0x8001);
    EXPECT_EQ(survey.MsxLines.LineAt(0x8000), 10);
    EXPECT_EQ(survey.MsxLines.LineAt(static_cast<uint16_t>(next - 1)), 20);
    EXPECT_EQ(survey.MsxLines.LineAt(static_cast<uint16_t>(next)), std::nullopt);
    EXPECT_EQ(ChooseDialect(survey).Reason,
              "MSX BASIC: its reading has 2 faults, the reading as Korvet BASIC 5");
}

// A tape's program has no marker; a first link whose low byte is 0xFF is still a link.
TEST_F(MsxListingTest, FirstLinkEndingInFF) {
    // A first line of 254 bytes: its link is 0x8001 + 254 = 0x80FF.
    std::vector<msx::Line> lines = {{10, "REM " + std::string(247, 'X')}, {20, "END"}};
    Bytes image = msx::Image(lines, false);
    ASSERT_EQ(image[0], 0xFF);
    Result result = List(image, DialectChoice::Auto);
    EXPECT_EQ(result.Listing.Dialect, BasicDialect::Msx);
    EXPECT_EQ(result.Text, Listed(lines) + "\x1A");
    // The same as a disk file, marker and all.
    EXPECT_EQ(List(msx::Image(lines, true), DialectChoice::Msx).Text, Listed(lines) + "\x1A");
}

// Line pointers lead to their lines, forward and back, as the links place the text.
TEST_F(MsxListingTest, LinePointersListAsLineNumbers) {
    for (unsigned start : {0x8001u, 0xC001u}) {
        SCOPED_TRACE(start);
        // 10 GOTO 30 / 20 GOSUB 10 / 30 GOTO <nowhere>, the targets as pointers.
        Bytes line10 = Of({0x89, 0x20, 0x0D, 0, 0, 0x00});
        Bytes line20 = Of({0x8D, 0x20, 0x0D, 0, 0, 0x00});
        Bytes line30 = Of({0x89, 0x20, 0x0D, 0x00, 0x70, 0x00});
        size_t at20 = 4 + line10.size(), at30 = at20 + 4 + line20.size();
        size_t end = at30 + 4 + line30.size();
        auto pointer = [&](Bytes& body, size_t offset) {
            unsigned value = start - 1 + static_cast<unsigned>(offset);
            body[3] = static_cast<uint8_t>(value);
            body[4] = static_cast<uint8_t>(value >> 8);
        };
        pointer(line10, at30);
        pointer(line20, 0);
        auto link = [&](size_t next) {
            unsigned value = start + static_cast<unsigned>(next);
            return Of({int(value & 0xFF), int(value >> 8)});
        };
        Bytes image = Joined({link(at20), Of({10, 0}), line10, link(at30), Of({20, 0}), line20,
                              link(end), Of({30, 0}), line30, Of({0, 0, 0, 0, 0})});
        Result result = List(image, DialectChoice::Auto);
        EXPECT_EQ(result.Listing.Dialect, BasicDialect::Msx);
        EXPECT_EQ(result.Text, "10 GOTO 30\r\n20 GOSUB 10\r\n30 GOTO &H7000\r\n\x1A");
        EXPECT_EQ(result.Listing.LostPointers, 1u);
        EXPECT_EQ(result.Listing.FirstLostPointerLine, 30);
        EXPECT_EQ(ListingWarnings(result.Listing, "P.CAS"),
                  (std::vector<std::string>{
                      "The program image P.CAS has 1 line pointer that leads to no line, listed "
                      "as its address; the first is in line 30"}));
    }
}

// How the listing is written: the BAS file's bytes, or UTF-8 through the dialect's
// character set for a terminal, without the end mark.
TEST_F(MsxListingTest, ListingStyles) {
    // 10 PRINT "<graphic 0x01><e acute>"
    Bytes image = Joined({Of({0xFF, 0x0C, 0x80, 10, 0, 0x91, 0x22, 0x01, 0x41, 0x82, 0x22, 0x00,
                              0x00, 0x00})});
    ListingStyle terminal{true, "\n", false};
    EXPECT_EQ(List(image, DialectChoice::Msx).Text, "10 PRINT\"\x01\x41\x82\"\r\n\x1A");
    EXPECT_EQ(List(image, DialectChoice::Msx, terminal).Text, "10 PRINT\"☺é\"\n");
    EXPECT_EQ(List(image, DialectChoice::Korvet, terminal).Text, "10 PRINT\"☺AВ\"\n");
    EXPECT_EQ(List(image, DialectChoice::Korvet).Text, "10 PRINT\"\x01\x41\x82\"\r\n");
    ListingStyle noMark{false, "\r\n", false};
    EXPECT_EQ(List(image, DialectChoice::Msx, noMark).Text, "10 PRINT\"\x01\x41\x82\"\r\n");
}

TEST_F(MsxListingTest, Warnings) {
    // Cut inside the second line; the first line's text runs past the bound.
    Bytes image = Joined({Of({0x01, 0x01, 10, 0, 0x8F}), Bytes(kMaxMsxLineText + 1, 'L'),
                          Of({0x00, 0x01, 0x01, 20, 0, 0x91})});
    Result result = List(image, DialectChoice::Msx);
    EXPECT_TRUE(result.Listing.End.Early);
    EXPECT_EQ(result.Listing.CutLines, 1u);
    EXPECT_EQ(ListingWarnings(result.Listing, "P.CAS"),
              (std::vector<std::string>{
                  "The program image P.CAS ends early, in line 20",
                  "The program image P.CAS has 1 line longer than 16384 characters, cut there; "
                  "the first is line 10"}));
    EXPECT_TRUE(ListingWarnings(List(msx::Image(kHello, false), DialectChoice::Auto).Listing,
                                "P.CAS")
                    .empty());
}

TEST(DialectChoice, ParsesTheOptionsWords) {
    EXPECT_EQ(ParseDialectChoice("korvet"), DialectChoice::Korvet);
    EXPECT_EQ(ParseDialectChoice("msx"), DialectChoice::Msx);
    EXPECT_EQ(ParseDialectChoice("auto"), DialectChoice::Auto);
    EXPECT_EQ(ParseDialectChoice("MSX"), std::nullopt);
    EXPECT_EQ(ParseDialectChoice(""), std::nullopt);
    EXPECT_EQ(DialectName(BasicDialect::Msx), "MSX BASIC");
    EXPECT_EQ(DialectName(BasicDialect::Korvet), "Korvet BASIC");
}

}  // namespace
