#include "basic/detokenizer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "text/cp866.h"
#include "test_support.h"

namespace {

// Bytes written out, so that a control byte or a code byte shows in a test's source.
std::string B(std::initializer_list<int> bytes) {
    std::string text;
    for (int b : bytes) text += static_cast<char>(b);
    return text;
}

std::vector<uint8_t> Body(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

const std::string kUndefined = B({0x84, 0x82, 0x93, 0x95, 0x81, 0x80, 0x89, 0x92, 0x8E, 0x82,
                                  0x9B, 0x89, 0x20, 0x92, 0x8E, 0x8A, 0x85, 0x8D, 0x20});

// Keyword codes 0x80..0xFE as the machine's table has them; "" for a code without one.
const std::vector<std::pair<int, std::string>> kKeywordTable = {
    {0x81, "END"}, {0x82, "FOR"}, {0x83, "NEXT"}, {0x84, "DATA"}, {0x85, "INPUT"},
    {0x86, "DIM"}, {0x87, "READ"}, {0x88, "LET"}, {0x89, "GOTO"}, {0x8A, "RUN"},
    {0x8B, "IF"}, {0x8C, "RESTORE"}, {0x8D, "GOSUB"}, {0x8E, "RETURN"}, {0x8F, "REM"},
    {0x90, "STOP"}, {0x91, "PRINT"}, {0x92, "CLEAR"}, {0x93, "LIST"}, {0x94, "NEW"},
    {0x95, "ON"}, {0x96, "$"}, {0x98, "DEF"}, {0x99, "POKE"}, {0x9A, "CONT"},
    {0x9D, "MOTOR"}, {0x9E, "LPRINT"}, {0x9F, "LLIST"},
    {0xA1, "WIDTH"}, {0xA2, "ELSE"}, {0xA3, "TRON"}, {0xA4, "TROFF"}, {0xA5, "SWAP"},
    {0xA6, "ERASE"}, {0xA7, "EDIT"}, {0xA8, "ERROR"}, {0xA9, "RESUME"}, {0xAA, "DELETE"},
    {0xAB, "AUTO"}, {0xAC, "RENUM"}, {0xAD, "DEFSTR"}, {0xAE, "DEFINT"}, {0xAF, "DEFSNG"},
    {0xB0, "DEFDBL"}, {0xB1, "LINE"}, {0xBB, "RANDOMIZE"}, {0xBC, "BEEP"}, {0xBD, "SYSTEM"},
    {0xBF, "OPEN"},
    {0xC3, "CLOSE"}, {0xC4, "LOAD"}, {0xC5, "MERGE"}, {0xC6, "FILES"}, {0xC7, "NAME"},
    {0xC8, "KILL"}, {0xCB, "SAVE"}, {0xCD, "LFILES"}, {0xCE, "CLS"}, {0xCF, "PCLS"},
    {0xD0, "COLOR"}, {0xD1, "CIRCLE"}, {0xD2, "DRAW"}, {0xD3, "PAINT"}, {0xD4, "PSET"},
    {0xD5, "PRESET"}, {0xD6, "LOCATE"}, {0xD7, "SCREEN"}, {0xD9, "LUT"}, {0xDA, "RELOC"},
    {0xDC, "TO"}, {0xDD, "THEN"}, {0xDE, "TAB("}, {0xDF, "STEP"},
    {0xE0, "USR"}, {0xE1, "FN"}, {0xE2, "SPC("}, {0xE3, "NOT"}, {0xE4, "ERL"},
    {0xE5, "ERR"}, {0xE6, "STRING$"}, {0xE7, "USING"}, {0xE8, "INSTR"}, {0xEA, "VARPTR"},
    {0xEB, "CSRLIN"}, {0xEC, "OFF"}, {0xED, "INKEY$"}, {0xEE, "POINT"}, {0xEF, ">"},
    {0xF0, "="}, {0xF1, "<"}, {0xF2, "+"}, {0xF3, "-"}, {0xF4, "*"},
    {0xF5, "/"}, {0xF6, "^"}, {0xF7, "AND"}, {0xF8, "OR"}, {0xF9, "XOR"},
    {0xFA, "EQV"}, {0xFB, "IMP"}, {0xFC, "MOD"}, {0xFD, "\\"},
};

const std::vector<int> kCodesWithoutKeyword = {
    0x80, 0x97, 0x9B, 0x9C, 0xA0, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9,
    0xBA, 0xBE, 0xC0, 0xC1, 0xC2, 0xC9, 0xCA, 0xCC, 0xD8, 0xDB, 0xE9, 0xFE,
};

const std::vector<std::pair<int, std::string>> kFunctionTable = {
    {0x81, "LEFT$"}, {0x82, "RIGHT$"}, {0x83, "MID$"}, {0x84, "SGN"}, {0x85, "INT"},
    {0x86, "ABS"}, {0x87, "SQR"}, {0x88, "RND"}, {0x89, "SIN"}, {0x8A, "LOG"},
    {0x8B, "EXP"}, {0x8C, "COS"}, {0x8D, "TAN"}, {0x8E, "ATN"}, {0x8F, "FRE"},
    {0x90, "BIN$"}, {0x91, "POS"}, {0x92, "LEN"}, {0x93, "STR$"}, {0x94, "VAL"},
    {0x95, "ASC"}, {0x96, "CHR$"}, {0x97, "PEEK"}, {0x98, "SPACE$"}, {0x99, "OCT$"},
    {0x9A, "HEX$"}, {0x9B, "LPOS"}, {0x9C, "CINT"}, {0x9D, "CSNG"}, {0x9E, "CDBL"},
    {0x9F, "FIX"}, {0xAF, "EOF"},
};

struct Read {
    DetokenizedLine Line;
    uint64_t Position = 0;  // where the file stands after the call
};

class DetokenizerTest : public TempDirTest {
protected:
    // The lines of a file read one after another, `count` calls.
    std::vector<Read> ReadLines(const std::string& bytes, int count,
                                size_t blockSize = 256 * 1024) {
        std::string name = Path("LINE" + std::to_string(Files++) + ".CAS");
        WriteFileBytes(name, Body(bytes));
        InputFile input(name, blockSize);
        std::vector<Read> reads;
        for (int i = 0; i < count; ++i) {
            DetokenizedLine line = DetokenizeLine(input);
            reads.push_back({std::move(line), input.Position()});
        }
        return reads;
    }
    Read ReadOne(const std::string& bytes) { return ReadLines(bytes, 1).front(); }

    // A complete body gives `text` and leaves the file just after its 0x00, which is
    // followed here by a second line, so that a short or long read shows.
    void ExpectLine(const std::string& body, const std::string& text) {
        SCOPED_TRACE(testing::PrintToString(body));
        std::vector<Read> reads = ReadLines(body + B({0x81, 0x00}), 2);
        EXPECT_EQ(reads[0].Line.Text, text);
        EXPECT_TRUE(reads[0].Line.Complete);
        EXPECT_EQ(reads[0].Position, body.size());
        EXPECT_EQ(reads[1].Line.Text, "END");
        EXPECT_TRUE(reads[1].Line.Complete);
    }

    int Files = 0;
};

struct Case {
    std::string Body;  // through its terminating 0x00
    std::string Text;
};

TEST_F(DetokenizerTest, ExampleBodies) {
    const Case cases[] = {
        {B({0x8B, 0x20, 0x41, 0x20, 0xDD, 0x20, 0x11, 0x20, 0x3A, 0xA2, 0x20, 0x12, 0x00}),
         "IF A THEN 0 ELSE 1"},
        {B({0x90, 0x3A, 0x00}), "STOP:"},
        {B({0x90, 0x3A, 0x81, 0x00}), "STOP:END"},
        {B({0x3A, 0x3A, 0x00}), "::"},
        {B({0xA2, 0x00}), "ELSE"},
        {B({0x8F, 0x20, 0x91, 0x3A, 0x81, 0x00}), "REM " + B({0x91, 0x3A, 0x81})},
        {B({0x84, 0x20, 0x31, 0x2C, 0x32, 0x3A, 0x81, 0x00}), "DATA 1,2:END"},
        {B({0xFF, 0x83, 0x00}), "MID$"},
        {B({0xFF, 0xAF, 0x00}), "EOF"},
        {B({0xFF, 0xA0, 0x00}), kUndefined + B({0xA0})},
        {B({0xFF, 0x00, 0x41, 0x00}), kUndefined + B({0x00, 0x41})},
        {B({0x1C, 0x00, 0x01, 0x00}), "256"},
        {B({0x97, 0x00}), B({0x97})},
        {B({0xFE, 0x00}), B({0xFE})},
        {B({0x96, 0x00}), "$"},
        {B({0x00}), ""},
        // "10 PRINT A" of a whole image, as one body.
        {B({0x91, 0x20, 0x41, 0x00}), "PRINT A"},
    };
    for (const Case& c : cases) ExpectLine(c.Body, c.Text);
}

TEST_F(DetokenizerTest, EveryKeyword) {
    ASSERT_EQ(kKeywordTable.size(), 102u);
    for (const auto& [code, keyword] : kKeywordTable) {
        // Glued to what stands before and after it: no blank is added or taken.
        ExpectLine(B({0x41, code, 0x42, 0x00}), "A" + keyword + "B");
    }
}

TEST_F(DetokenizerTest, CodesWithoutKeywordAreCopied) {
    ASSERT_EQ(kCodesWithoutKeyword.size(), 24u + 1u);  // 0x80 besides the 24 in the table
    for (int code : kCodesWithoutKeyword) ExpectLine(B({code, 0x91, 0x00}), B({code}) + "PRINT");
    // Together the two lists cover every code from 0x80 to 0xFE exactly once.
    std::vector<int> seen(256, 0);
    for (const auto& entry : kKeywordTable) ++seen[entry.first];
    for (int code : kCodesWithoutKeyword) ++seen[code];
    for (int code = 0x80; code <= 0xFE; ++code) EXPECT_EQ(seen[code], 1) << code;
}

// Bytes below 0x80 with no meaning of their own, a line feed and the bytes 0x10 and 0x1E
// between the numeric prefixes among them.
TEST_F(DetokenizerTest, PlainBytesAreCopied) {
    for (int b = 0x01; b < 0x80; ++b) {
        bool special = b == 0x22 || b == 0x3A || (b >= 0x0B && b <= 0x1D && b != 0x10) ||
                       b == 0x1F;
        if (special) continue;
        ExpectLine(B({b, 0x81, b, 0x00}), B({b}) + "END" + B({b}));
    }
}

TEST_F(DetokenizerTest, EveryFunctionCode) {
    ASSERT_EQ(kFunctionTable.size(), 32u);
    std::vector<std::string> expected(256);
    for (int e = 0; e < 256; ++e) expected[e] = kUndefined + B({e});
    for (const auto& [code, function] : kFunctionTable) expected[code] = function;
    for (int e = 0; e < 256; ++e) {
        // The second byte is taken whatever it is: 0x00, a colon, a quote, a numeric prefix.
        ExpectLine(B({0xFF, e, 0x41, 0x00}), expected[e] + "A");
    }
}

TEST(UndefinedFunctionText, IsTwoByteTokenInCodePage866) {
    EXPECT_EQ(kUndefined.size(), 19u);
    EXPECT_EQ(TapeBytesToText(kUndefined), "ДВУХБАЙТОВЫЙ ТОКЕН ");
}

TEST_F(DetokenizerTest, ColonAndElse) {
    const Case cases[] = {
        {B({0x3A, 0x00}), ":"},
        {B({0x3A, 0xA2, 0x00}), "ELSE"},
        {B({0x3A, 0x3A, 0xA2, 0x00}), ":ELSE"},           // only the colon next to ELSE goes
        {B({0x3A, 0x20, 0xA2, 0x00}), ": ELSE"},          // a blank keeps it
        {B({0x3A, 0xA2, 0xA2, 0x00}), "ELSEELSE"},
        {B({0x3A, 0x22, 0x3A, 0xA2, 0x22, 0x00}), ":\":" + B({0xA2}) + "\""},
        {B({0x3A, 0x8F, 0x3A, 0xA2, 0x00}), ":REM:" + B({0xA2})},
        {B({0x3A, 0x84, 0x3A, 0xA2, 0x00}), ":DATAELSE"},
        {B({0x3A, 0xFF, 0x83, 0x00}), ":MID$"},
        {B({0x3A, 0xFF, 0xA2, 0x00}), ":" + kUndefined + B({0xA2})},
        {B({0x3A, 0x1C, 0x3A, 0xA2, 0x00}), ":-24006"},  // a payload is no colon and no ELSE
        {B({0x3A, 0x12, 0x00}), ":1"},
        {B({0x3A, 0x97, 0x00}), ":" + B({0x97})},
    };
    for (const Case& c : cases) ExpectLine(c.Body, c.Text);
}

TEST_F(DetokenizerTest, StringsAreCopiedWithoutExpansion) {
    const Case cases[] = {
        {B({0x22, 0x91, 0x3A, 0xA2, 0x8F, 0x84, 0xFF, 0x1C, 0x22, 0x00}),
         "\"" + B({0x91, 0x3A, 0xA2, 0x8F, 0x84, 0xFF, 0x1C}) + "\""},
        {B({0x22, 0x22, 0x91, 0x00}), "\"\"PRINT"},           // after the string, tokens again
        {B({0x22, 0x41, 0x22, 0x3A, 0xA2, 0x00}), "\"A\"ELSE"},
        {B({0x22, 0x41, 0x91, 0x3A, 0x00}), "\"A" + B({0x91, 0x3A})},  // open to the end
        {B({0x22, 0x00}), "\""},
        {B({0x91, 0x22, 0x41, 0x22, 0x3B, 0x22, 0x42, 0x00}), "PRINT\"A\";\"B"},
    };
    for (const Case& c : cases) ExpectLine(c.Body, c.Text);
}

TEST_F(DetokenizerTest, RemRunsToTheEndOfTheLine) {
    const Case cases[] = {
        {B({0x8F, 0x00}), "REM"},
        {B({0x8F, 0x22, 0x3A, 0x22, 0x3A, 0xA2, 0xFF, 0x83, 0x1C, 0x00}),
         "REM\":\":" + B({0xA2, 0xFF, 0x83, 0x1C})},
        {B({0x91, 0x3A, 0x8F, 0x41, 0x00}), "PRINT:REMA"},
    };
    for (const Case& c : cases) ExpectLine(c.Body, c.Text);
}

TEST_F(DetokenizerTest, DataTextEndsAtAColonOutsideQuotes) {
    const Case cases[] = {
        {B({0x84, 0x00}), "DATA"},
        {B({0x84, 0x20, 0x22, 0x41, 0x3A, 0x42, 0x22, 0x43, 0x91, 0x3A, 0x81, 0x00}),
         "DATA \"A:B\"C" + B({0x91}) + ":END"},
        // Quotes pair up: the third opens again, so its colon is text.
        {B({0x84, 0x22, 0x22, 0x3A, 0x91, 0x00}), "DATA\"\":PRINT"},
        {B({0x84, 0x22, 0x22, 0x22, 0x3A, 0x91, 0x00}), "DATA\"\"\":" + B({0x91})},
        {B({0x84, 0x22, 0x41, 0x3A, 0x91, 0x00}), "DATA\"A:" + B({0x91})},  // never closed
        {B({0x84, 0x31, 0x3A, 0xA2, 0x32, 0x00}), "DATA1ELSE2"},
        {B({0x84, 0x31, 0x3A, 0x00}), "DATA1:"},
        {B({0x84, 0x31, 0x3A, 0x3A, 0x84, 0x32, 0x3A, 0x8F, 0x3A, 0x00}), "DATA1::DATA2:REM:"},
        {B({0x84, 0xFF, 0x83, 0x1C, 0x8F, 0xA2, 0x00}), "DATA" + B({0xFF, 0x83, 0x1C, 0x8F, 0xA2})},
    };
    for (const Case& c : cases) ExpectLine(c.Body, c.Text);
}

// Neither a colon's look-ahead nor an open quote in DATA text reaches into the next line.
TEST_F(DetokenizerTest, NoStateCarriesToTheNextLine) {
    std::vector<Read> reads = ReadLines(B({0x84, 0x22, 0x41, 0x00,     // quote left open
                                           0x84, 0x3A, 0x81, 0x00,     // so this colon ends it
                                           0x91, 0x3A, 0x00,           // a colon before 0x00
                                           0x81, 0x00}),
                                        4);
    EXPECT_EQ(reads[0].Line.Text, "DATA\"A");
    EXPECT_EQ(reads[1].Line.Text, "DATA:END");
    EXPECT_EQ(reads[2].Line.Text, "PRINT:");
    EXPECT_EQ(reads[3].Line.Text, "END");
    EXPECT_EQ(reads[3].Position, 13u);
}

// One of each kind of prefix; the payload is read whole and none of its bytes acts as a
// line end, a colon, a quote or a code. What the numbers read as in detail is tested with
// the conversions themselves.
TEST_F(DetokenizerTest, EachNumericPrefixReachesItsText) {
    const Case cases[] = {
        {B({0x0B, 0x08, 0x00, 0x2C, 0x00}), "&O10,"},
        {B({0x0C, 0x3A, 0x22, 0x2C, 0x00}), "&H223A,"},
        {B({0x0C, 0x05, 0x00, 0x2C, 0x00}), "&H05,"},
        {B({0x0D, 0xFF, 0xFF, 0x2C, 0x00}), "65535,"},
        {B({0x0E, 0xE8, 0x03, 0x2C, 0x00}), "1000,"},
        {B({0x0F, 0x00, 0x2C, 0x00}), "0,"},
        {B({0x0F, 0xC8, 0x2C, 0x00}), "200,"},
        {B({0x11, 0x2C, 0x00}), "0,"},
        {B({0x1A, 0x00}), "9"},
        {B({0x1B, 0x2C, 0x00}), "10,"},
        {B({0x1C, 0x8F, 0xFF, 0x2C, 0x00}), "-113,"},
        {B({0x1C, 0x00, 0x80, 0x2C, 0x00}), "-32768,"},
        {B({0x1D, 0x00, 0x00, 0x20, 0x84, 0x2C, 0x00}), "10!,"},
        {B({0x1D, 0x00, 0x00, 0x00, 0x80, 0x2C, 0x00}), "0.5000000,"},
        {B({0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81, 0x2C, 0x00}),
         "1.0000000000000000,"},
        {B({0x91, 0x20, 0x1C, 0x39, 0x30, 0xF2, 0x12, 0x00}), "PRINT 12345+1"},
    };
    for (const Case& c : cases) ExpectLine(c.Body, c.Text);
}

TEST_F(DetokenizerTest, TextIsCutAt255CharactersButTheBodyIsReadToItsEnd) {
    const std::string letters(300, 'L');
    ExpectLine(letters + B({0x00}), letters.substr(0, 255));
    ExpectLine(std::string(255, 'L') + B({0x00}), std::string(255, 'L'));
    ExpectLine(std::string(254, 'L') + B({0x41, 0x00}), std::string(254, 'L') + "A");

    // A piece that does not fit is cut inside: keywords, functions, the message, numbers.
    const std::string head(250, 'L');
    ExpectLine(head + B({0xBB, 0x00}), head + "RANDO");
    ExpectLine(head + B({0xFF, 0x98, 0x00}), head + "SPACE");
    ExpectLine(head + B({0xFF, 0x20, 0x00}), head + kUndefined.substr(0, 5));
    ExpectLine(head + B({0x1F, 0, 0, 0, 0, 0, 0, 0x48, 0x87, 0x00}), head + "100.0");

    // Past the cut the body still reads by its rules: a payload's 0x00, the byte after
    // 0xFF, the end of a string, REM or DATA text are all found where they are.
    const std::string full(255, 'L');
    const std::string tails[] = {
        B({0x1C, 0x00, 0x00, 0x00}),
        B({0x1F, 0, 0, 0, 0, 0, 0, 0, 0, 0x00}),
        B({0x1D, 0x00, 0x00, 0x00, 0x00, 0x00}),
        B({0xFF, 0x00, 0x00}),
        B({0x22, 0x41, 0x22, 0x0C, 0x00, 0x00, 0x00}),
        B({0x8F, 0x1C, 0x41, 0x00}),
        B({0x84, 0x22, 0x3A, 0x22, 0x3A, 0x0F, 0x00, 0x00}),
        B({0x3A, 0x0D, 0x00, 0x00, 0x00}),
        B({0x3A, 0x00}),
    };
    for (const std::string& tail : tails) ExpectLine(full + tail, full);
}

// The file ends before the body's 0x00: the text read so far, Complete false, and the
// file at its end. A further call finds nothing and returns at once.
TEST_F(DetokenizerTest, BodyCutByTheEndOfTheFile) {
    const Case cases[] = {
        {"", ""},
        {B({0x91}), "PRINT"},
        {B({0x91, 0x20, 0x41}), "PRINT A"},
        {B({0x91, 0x3A}), "PRINT:"},                      // colon rule, looking ahead
        {B({0x22}), "\""},                                // string rule
        {B({0x22, 0x41, 0x91}), "\"A" + B({0x91})},
        {B({0x22, 0x41, 0x22}), "\"A\""},                 // after the string
        {B({0x8F}), "REM"},                               // REM rule
        {B({0x8F, 0x41, 0x3A}), "REMA:"},
        {B({0x84}), "DATA"},                              // DATA rule
        {B({0x84, 0x22, 0x3A}), "DATA\":"},
        {B({0x84, 0x31, 0x3A}), "DATA1:"},                // the pending colon
        {B({0xFF}), ""},                                  // function rule
        {B({0x41, 0xFF, 0x00}), "A" + kUndefined + B({0x00})},
        {B({0x0B}), ""},                                  // inside each kind of payload
        {B({0x0C, 0x34}), ""},
        {B({0x0D, 0x00}), ""},
        {B({0x0E}), ""},
        {B({0x0F}), ""},
        {B({0x1C, 0x01}), ""},
        {B({0x41, 0x1D, 0x00, 0x00, 0x20}), "A"},
        {B({0x1F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x81}), ""},
        {B({0x12}), "1"},                                 // no payload to miss
        {B({0x1F, 0, 0, 0, 0, 0, 0, 0, 0x81}), "1.0000000000000000"},
        {std::string(300, 'L'), std::string(255, 'L')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Body));
        std::vector<Read> reads = ReadLines(c.Body, 2);
        EXPECT_EQ(reads[0].Line.Text, c.Text);
        EXPECT_FALSE(reads[0].Line.Complete);
        EXPECT_EQ(reads[0].Position, c.Body.size());
        EXPECT_EQ(reads[1].Line.Text, "");
        EXPECT_FALSE(reads[1].Line.Complete);
        EXPECT_EQ(reads[1].Position, c.Body.size());
    }
}

// A body that ends with its 0x00 as the file's last byte is complete.
TEST_F(DetokenizerTest, BodyEndingWithTheFile) {
    Read read = ReadOne(B({0x91, 0x3A, 0x00}));
    EXPECT_EQ(read.Line.Text, "PRINT:");
    EXPECT_TRUE(read.Line.Complete);
    EXPECT_EQ(read.Position, 3u);
}

// Payloads and rules that straddle the file's read blocks keep their places.
TEST_F(DetokenizerTest, LinesAcrossReadBlocks) {
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 400; ++i) {
        switch (i % 5) {
            case 0:
                bytes += B({0x91, 0x20, 0x1C, (i * 97) & 0xFF, 0x00, 0x00});
                expected.push_back("PRINT " + std::to_string((i * 97) & 0xFF));
                break;
            case 1:
                bytes += B({0x84, 0x22, 0x3A, 0x22, 0x3A, 0x81, 0x00});
                expected.push_back("DATA\":\":END");
                break;
            case 2:
                bytes += B({0xFF, 0x00, 0x00});
                expected.push_back(kUndefined + B({0x00}));
                break;
            case 3:
                bytes += B({0x1F, 0, 0, 0, 0, 0, 0, 0, 0x81, 0x3A, 0xA2, 0x00});
                expected.push_back("1.0000000000000000ELSE");
                break;
            default:
                bytes += B({0x8F, 0x22, 0x00});
                expected.push_back("REM\"");
                break;
        }
    }
    for (size_t blockSize : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE(blockSize);
        std::vector<Read> reads = ReadLines(bytes, static_cast<int>(expected.size()), blockSize);
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(reads[i].Line.Text, expected[i]) << "line " << i;
            ASSERT_TRUE(reads[i].Line.Complete) << "line " << i;
        }
        EXPECT_EQ(reads.back().Position, bytes.size());
    }
}

}  // namespace
