// MSX BASIC lines as its LIST shows them: the keywords and functions, the constants, ELSE
// and the apostrophe, the copied texts, and line pointers.
#include "basic/detokenizer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "basic/numeric_text.h"
#include "basic/token_tables.h"
#include "msx_program.h"
#include "test_support.h"

namespace {

std::string B(std::initializer_list<int> bytes) {
    std::string text;
    for (int b : bytes) text += static_cast<char>(b);
    return text;
}

struct Case {
    std::string Body;  // through its terminating 0x00
    std::string Text;
};

class MsxDetokenizerTest : public TempDirTest {
protected:
    // Reads `count` lines of `bytes` one after another.
    std::vector<MsxDetokenizedLine> ReadLines(const std::string& bytes, int count,
                                              size_t blockSize, const MsxLineMap& lines) {
        std::string name = Path("LINE" + std::to_string(Files++) + ".CAS");
        WriteFileText(name, bytes);
        InputFile input(name, blockSize);
        std::vector<MsxDetokenizedLine> reads;
        for (int i = 0; i < count; ++i) reads.push_back(DetokenizeMsxLine(input, lines));
        Positions.push_back(input.Position());
        return reads;
    }

    // A complete body gives `text`, also when the file's blocks cut it anywhere, and the
    // line after it is read from the right place.
    void ExpectLines(const Case* cases, size_t count, const MsxLineMap& lines = MsxLineMap()) {
        for (const Case& c : std::span(cases, count)) {
            SCOPED_TRACE(testing::PrintToString(c.Body));
            for (size_t blockSize : {size_t{1}, size_t{3}, size_t{256 * 1024}}) {
                auto reads = ReadLines(c.Body + B({0x81, 0x00}), 2, blockSize, lines);
                EXPECT_EQ(reads[0].Text, c.Text) << "blocks of " << blockSize;
                EXPECT_TRUE(reads[0].Complete);
                EXPECT_EQ(reads[1].Text, "END");
                EXPECT_EQ(Positions.back(), c.Body.size() + 2);
            }
        }
    }
    template <size_t N>
    void ExpectLines(const Case (&cases)[N], const MsxLineMap& lines = MsxLineMap()) {
        ExpectLines(cases, N, lines);
    }

    int Files = 0;
    std::vector<uint64_t> Positions;
};

std::string Single(std::initializer_list<int> bytes) {
    std::vector<uint8_t> payload(bytes.begin(), bytes.end());
    return MsxSingleText(payload.data());
}

std::string Double(std::initializer_list<int> bytes) {
    std::vector<uint8_t> payload(bytes.begin(), bytes.end());
    return MsxDoubleText(payload.data());
}

// 0.d1d2... times 10^X: fixed point for -1 <= X <= 14, else the E form; "!" for a single
// without "." or "E", "#" for a double without "E".
TEST(MsxRealText, Singles) {
    EXPECT_EQ(Single({0x41, 0x10, 0x00, 0x00}), "1!");
    EXPECT_EQ(Single({0x41, 0x15, 0x00, 0x00}), "1.5");
    EXPECT_EQ(Single({0x41, 0x11, 0x23, 0x46}), "1.12346");
    EXPECT_EQ(Single({0x40, 0x50, 0x00, 0x00}), ".5");          // X = 0: no leading zero
    EXPECT_EQ(Single({0x3F, 0x25, 0x00, 0x00}), ".025");        // X = -1, still fixed
    EXPECT_EQ(Single({0x3E, 0x50, 0x00, 0x00}), "5E-03");       // X = -2
    EXPECT_EQ(Single({0x3A, 0x20, 0x00, 0x00}), "2E-07");
    EXPECT_EQ(Single({0x43, 0x12, 0x50, 0x00}), "125!");
    EXPECT_EQ(Single({0x47, 0x10, 0x00, 0x00}), "1000000!");    // zeros past the six digits
    EXPECT_EQ(Single({0x4E, 0x12, 0x34, 0x56}), "12345600000000!");  // X = 14, fixed
    EXPECT_EQ(Single({0x4F, 0x10, 0x00, 0x00}), "1E+14");       // X = 15
    EXPECT_EQ(Single({0x56, 0x51, 0x23, 0x00}), "5.123E+21");
    EXPECT_EQ(Single({0x7F, 0x99, 0x99, 0x99}), "9.99999E+62");  // the largest
    EXPECT_EQ(Single({0x01, 0x10, 0x00, 0x00}), "1E-64");        // the smallest
    EXPECT_EQ(Single({0x00, 0x00, 0x00, 0x00}), "0!");
    EXPECT_EQ(Single({0x00, 0x12, 0x34, 0x56}), "0!");           // exponent byte 0 is zero
    EXPECT_EQ(Single({0x41, 0x00, 0x00, 0x00}), "0!");           // so are digits all zero
    EXPECT_EQ(Single({0xC1, 0x10, 0x00, 0x00}), "-1!");          // bit 7: the sign
    EXPECT_EQ(Single({0xC0, 0x50, 0x00, 0x00}), "-.5");
    EXPECT_EQ(Single({0x42, 0x01, 0x50, 0x00}), "1.5");          // a leading zero read away
    EXPECT_EQ(Single({0x41, 0xA0, 0x00, 0x00}), ":!");           // a nibble above 9
}

TEST(MsxRealText, Doubles) {
    EXPECT_EQ(Double({0x41, 0x10, 0, 0, 0, 0, 0, 0}), "1#");
    EXPECT_EQ(Double({0x47, 0x10, 0, 0, 0, 0, 0, 0}), "1000000#");
    EXPECT_EQ(Double({0x41, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0}), "1.23456789#");
    EXPECT_EQ(Double({0x42, 0x31, 0x41, 0x59, 0x26, 0x53, 0x58, 0x98}), "31.415926535898#");
    EXPECT_EQ(Double({0x40, 0x50, 0, 0, 0, 0, 0, 0}), ".5#");  // a point keeps the "#"
    // Fourteen digits in front of the point are the most in fixed point.
    EXPECT_EQ(Double({0x4E, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99}), "99999999999999#");
    EXPECT_EQ(Double({0x4F, 0x10, 0, 0, 0, 0, 0, 0}), "1E+14");
    EXPECT_EQ(Double({0x4F, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x35}), "1.2345678901235E+14");
    EXPECT_EQ(Double({0x3A, 0x20, 0, 0, 0, 0, 0, 0}), "2E-07");
    EXPECT_EQ(Double({0, 0, 0, 0, 0, 0, 0, 0}), "0#");
}

TEST_F(MsxDetokenizerTest, Constants) {
    const Case cases[] = {
        {B({0x91, 0x20, 0x1D, 0x41, 0x10, 0x00, 0x00, 0x00}), "PRINT 1!"},
        {B({0x1F, 0x41, 0x12, 0x34, 0x56, 0x78, 0x90, 0, 0, 0x2C, 0x00}), "1.23456789#,"},
        {B({0x1D, 0x00, 0x00, 0x00, 0x00, 0x00}), "0!"},  // payload bytes end no line
        {B({0x0C, 0x05, 0x00, 0x00}), "&H5"},              // no leading zeros
        {B({0x0C, 0x00, 0x00, 0x00}), "&H0"},
        {B({0x0C, 0x00, 0x01, 0x00}), "&H100"},
        {B({0x0C, 0xAB, 0x0C, 0x00}), "&HCAB"},
        {B({0x0C, 0xFF, 0xFF, 0x00}), "&HFFFF"},
        {B({0x0B, 0x08, 0x00, 0x00}), "&O10"},
        {B({0x0B, 0x00, 0x00, 0x00}), "&O0"},
        {B({0x0B, 0xFF, 0xFF, 0x00}), "&O177777"},
        {B({0x0E, 0xE8, 0x03, 0x00}), "1000"},
        {B({0x0E, 0xFF, 0xFF, 0x00}), "65535"},
        {B({0x0F, 0xC8, 0x00}), "200"},
        {B({0x11, 0x2C, 0x1A, 0x2C, 0x1B, 0x00}), "0,9,10"},  // 0x1B reads as 10
        {B({0x1C, 0x39, 0x30, 0x00}), "12345"},
        {B({0x1C, 0x00, 0x80, 0x00}), "-32768"},
        {B({0xF2, 0x12, 0x00}), "-1"},  // a negative constant: the minus, then the number
        {B({0x26, 0x42, 0x31, 0x30, 0x31, 0x00}), "&B101"},  // binary: stored as its text
    };
    ExpectLines(cases);
}

TEST_F(MsxDetokenizerTest, ElseAndTheApostrophe) {
    const Case cases[] = {
        // IF A>1 THEN 10 ELSE 20: the colon stored before ELSE is not shown.
        {B({0x8B, 0x20, 0x41, 0xEE, 0x12, 0x20, 0xDA, 0x20, 0x0E, 0x0A, 0x00, 0x20, 0x3A, 0xA1,
            0x20, 0x0E, 0x14, 0x00, 0x00}),
         "IF A>1 THEN 10 ELSE 20"},
        {B({0x3A, 0xA1, 0x00}), "ELSE"},
        {B({0xA1, 0x00}), "ELSE"},
        {B({0x3A, 0x3A, 0xA1, 0x00}), ":ELSE"},
        {B({0x3A, 0xA2, 0x00}), ":TRON"},  // the Korvet's ELSE code is TRON here
        // ":REM" and 0xE6 is the apostrophe; the text after it is copied.
        {B({0x91, 0x3A, 0x8F, 0xE6, 0x20, 0x48, 0x49, 0x00}), "PRINT' HI"},
        {B({0x3A, 0x8F, 0xE6, 0x3A, 0xA1, 0x91, 0x22, 0x00}), B({0x27, 0x3A, 0xA1, 0x91, 0x22})},
        {B({0x3A, 0x8F, 0xE6, 0x00}), "'"},
        {B({0x3A, 0x8F, 0x20, 0x58, 0x00}), ":REM X"},
        {B({0x3A, 0x8F, 0x00}), ":REM"},
        {B({0x8F, 0xE6, 0x00}), B({0x52, 0x45, 0x4D, 0xE6})},  // without the colon, no apostrophe
        {B({0x3A, 0xE6, 0x00}), B({0x3A, 0xE6})},
        {B({0x3A, 0x00}), ":"},
    };
    ExpectLines(cases);
}

TEST_F(MsxDetokenizerTest, StringsRemAndDataAreCopied) {
    const Case cases[] = {
        {B({0x91, 0x22, 0x91, 0x3A, 0xA1, 0x1C, 0xFF, 0x22, 0x3B, 0x00}),
         "PRINT\"" + B({0x91, 0x3A, 0xA1, 0x1C, 0xFF}) + "\";"},
        {B({0x22, 0x41, 0x3A, 0x8F, 0xE6, 0x00}), "\"A" + B({0x3A, 0x8F, 0xE6})},  // left open
        {B({0x8F, 0x20, 0x3A, 0xA1, 0x0C, 0x22, 0x00}), "REM " + B({0x3A, 0xA1, 0x0C, 0x22})},
        {B({0x84, 0x20, 0x31, 0x2C, 0x22, 0x3A, 0x22, 0x2C, 0x1C, 0x3A, 0x91, 0x00}),
         "DATA 1,\":\"," + B({0x1C}) + ":PRINT"},
        {B({0x84, 0x31, 0x3A, 0xA1, 0x32, 0x00}), "DATA1ELSE2"},
        {B({0x84, 0x31, 0x3A, 0x8F, 0xE6, 0x41, 0x00}), "DATA1'A"},
    };
    ExpectLines(cases);
}

// Bytes with no meaning of their own pass as they are: controls, a graphic character's
// prefix and code, and the codes that are no keyword, an undefined function code with its
// prefix.
TEST_F(MsxDetokenizerTest, UndefinedAndPlainBytesAreCopied) {
    const Case cases[] = {
        {B({0x22, 0x01, 0x41, 0x22, 0x00}), B({0x22, 0x01, 0x41, 0x22})},
        {B({0x01, 0x5F, 0x02, 0x0A, 0x10, 0x1E, 0x00}), B({0x01, 0x5F, 0x02, 0x0A, 0x10, 0x1E})},
        {B({0x80, 0xE6, 0xFD, 0xFE, 0x00}), B({0x80, 0xE6, 0xFD, 0xFE})},
        {B({0xFF, 0xB1, 0x41, 0x00}), B({0xFF, 0xB1}) + "A"},
        {B({0xFF, 0x80, 0x00}), B({0xFF, 0x80})},
        {B({0xFF, 0x00, 0x41, 0x00}), B({0xFF, 0x00}) + "A"},  // the 0x00 is the code
    };
    ExpectLines(cases);
}

TEST_F(MsxDetokenizerTest, EveryKeywordAndFunction) {
    std::vector<Case> cases;
    std::vector<int> seen(256 * 2, 0);
    for (const msx::Keyword& keyword : msx::kKeywords) {
        std::string name(keyword.Name);
        if (keyword.Code > 0xFF) {
            cases.push_back({B({0x41, 0xFF, keyword.Code & 0xFF, 0x42, 0x00}), "A" + name + "B"});
            ++seen[256 + (keyword.Code & 0xFF)];
        } else {
            // Glued to what stands around it; REM and DATA copy what follows.
            cases.push_back({B({0x41, keyword.Code, 0x42, 0x00}), "A" + name + "B"});
            ++seen[keyword.Code];
        }
    }
    EXPECT_EQ(cases.size(), 123u + 48u);
    ExpectLines(cases.data(), cases.size());
    // The product's tables agree, and leave exactly the other codes empty.
    for (int code = 0x80; code <= 0xFF; ++code) {
        EXPECT_EQ(MsxKeywordOf(static_cast<uint8_t>(code)).empty(), seen[code] == 0) << code;
        EXPECT_EQ(MsxFunctionOf(static_cast<uint8_t>(code)).empty(), seen[256 + code] == 0)
            << code;
    }
}

// A line pointer lists as the number of the line that starts one byte after its address.
TEST_F(MsxDetokenizerTest, LinePointers) {
    MsxLineMap lines(0x8001);
    lines.Add(0, 10);       // its pointer is 0x8000, the byte before the text
    lines.Add(0x12, 20);
    lines.Add(0x7FFE, 65529);
    const Case cases[] = {
        {B({0x89, 0x20, 0x0D, 0x00, 0x80, 0x00}), "GOTO 10"},
        {B({0x8D, 0x0D, 0x12, 0x80, 0x00}), "GOSUB20"},
        {B({0x89, 0x0D, 0xFE, 0xFF, 0x00}), "GOTO65529"},
        // No line there: the address, as "&H" and its digits.
        {B({0x89, 0x0D, 0x13, 0x80, 0x00}), "GOTO&H8013"},
        {B({0x89, 0x0D, 0x00, 0x00, 0x00}), "GOTO&H0"},
        {B({0x89, 0x0D, 0x00, 0x70, 0x00}), "GOTO&H7000"},  // below the text
    };
    ExpectLines(cases, lines);
    auto reads = ReadLines(B({0x0D, 0x00, 0x80, 0x2C, 0x0D, 0x01, 0x80, 0x2C, 0x0D, 0x02,
                              0x80, 0x00}),
                           1, 256 * 1024, lines);
    EXPECT_EQ(reads[0].Text, "10,&H8001,&H8002");
    EXPECT_EQ(reads[0].Notes.LostPointers, 2u);
    EXPECT_FALSE(reads[0].Notes.Cut);

    MsxLineMap small(0xC001);  // a 16 KiB machine's text
    small.Add(0x20, 100);
    const Case moved[] = {{B({0x0D, 0x20, 0xC0, 0x00}), "100"}};
    ExpectLines(moved, small);
}

// MSX BASIC's lines are not cut at 255 characters; only a damaged image's endless "line" is.
TEST_F(MsxDetokenizerTest, LongLines) {
    const std::string keywords = Repeat(B({0xE3}), 200);  // STRING$ 200 times
    const Case cases[] = {
        {keywords + B({0x00}), Repeat("STRING$", 200)},
        {std::string(kMaxMsxLineText, 'L') + B({0x00}), std::string(kMaxMsxLineText, 'L')},
    };
    ExpectLines(cases);
    for (const std::string& longer : {std::string(kMaxMsxLineText + 10, 'L'),
                                      B({0x8F}) + std::string(kMaxMsxLineText, 'L'),
                                      Repeat(B({0xE3}), kMaxMsxLineText / 7 + 1)}) {
        auto reads = ReadLines(longer + B({0x00, 0x81, 0x00}), 2, 256 * 1024, MsxLineMap());
        EXPECT_EQ(reads[0].Text.size(), kMaxMsxLineText);
        EXPECT_TRUE(reads[0].Notes.Cut);
        EXPECT_EQ(reads[1].Text, "END");
        EXPECT_FALSE(reads[1].Notes.Cut);
    }
}

// The file ends inside a line: what was read, not complete, and nothing read past the end.
TEST_F(MsxDetokenizerTest, BodyCutByTheEndOfTheFile) {
    const Case cases[] = {
        {"", ""},
        {B({0x91, 0x3A}), "PRINT:"},
        {B({0x3A, 0x8F}), ":REM"},
        {B({0x3A, 0x8F, 0xE6}), "'"},
        {B({0x3A, 0x8F, 0xE6, 0x41}), "'A"},
        {B({0x84, 0x22, 0x3A}), "DATA\":"},
        {B({0x41, 0x1D, 0x41, 0x10}), "A"},
        {B({0x41, 0x1F, 0x41, 0x10, 0, 0, 0, 0, 0}), "A"},
        {B({0x41, 0x0D, 0x00}), "A"},
        {B({0x41, 0xFF}), "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Body));
        for (size_t blockSize : {size_t{1}, size_t{256 * 1024}}) {
            auto reads = ReadLines(c.Body, 2, blockSize, MsxLineMap());
            EXPECT_EQ(reads[0].Text, c.Text);
            EXPECT_FALSE(reads[0].Complete);
            EXPECT_FALSE(reads[1].Complete);
            EXPECT_EQ(Positions.back(), c.Body.size());
        }
    }
}

}  // namespace
