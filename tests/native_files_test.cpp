// Native files: what a file becomes on tape by its extension, the disk layout of machine
// code, and the file names that tape names give.
#include <gtest/gtest.h>

#include "container/native_files.h"
#include "core/step_frame.h"
#include "container_support.h"

namespace {

TEST(NativeFiles, BaseNamesAreSafeFileNames) {
    struct Case { std::string tapeName; const char* base; };
    const Case cases[] = {
        {"GAME  ", "GAME"},
        {"MY GAM", "MY GAM"},  // blanks inside stay
        {" A    ", " A"},      // only the trailing ones go
        {"A/B\\C:", "A_B_C_"},
        {"*?\"<>|", "______"},
        {std::string("\x01X\x00\x7F  ", 6), "_X__"},
        {".HIDE ", "_HIDE"},
        {"..    ", "_."},
        {"      ", "NONAME"},
        {"\x88\x83\x90\x80\xFF ", "\u0418\u0413\u0420\u0410_"},  // code page 866, no-break space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NativeBaseName(MakeFile(TapeFileKind::Text, c.tapeName, {})), c.base)
            << c.tapeName;
    }
    EXPECT_EQ(NativeBaseName(MakeFile(TapeFileKind::Custom, "", {1})), "CUSTOM");
}

TEST(NativeFiles, ExtensionGivesTheKindAsForTheEncoders) {
    std::vector<uint8_t> bytes = {0x01, 0x80, 0x0A, 0x00, 0x00};
    struct Case { const char* path; TapeFileKind kind; const char* name; };
    const Case cases[] = {
        {"/t/x.txt", TapeFileKind::Text, "x     "},
        {"README.Doc", TapeFileKind::Text, "README"},
        {"LISTING.BAS", TapeFileKind::Text, "LISTIN"},
        {"X.B", TapeFileKind::Text, "X     "},  // a piece of ".BAS", as File > New tests it
        {"game.cas", TapeFileKind::Basic, "game  "},
        {"p.com", TapeFileKind::Binary, "p     "},
        {"P.BIN", TapeFileKind::Binary, "P     "},
        {"loader.dat", TapeFileKind::Custom, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> warnings;
        TapeFile file = NativeTapeFile(c.path, bytes, warnings);
        EXPECT_EQ(file.Kind, c.kind);
        EXPECT_EQ(file.Name, c.name);
        EXPECT_EQ(warnings, std::vector<std::string>{});
    }
}

TEST(NativeFiles, DataAsTheEncodersSendIt) {
    std::vector<std::string> warnings;
    TapeFile basic = NativeTapeFile("G.CAS", std::vector<uint8_t>{1, 2, 3}, warnings);
    EXPECT_EQ(basic.Data, (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));

    TapeFile plain = NativeTapeFile("P.COM", std::vector<uint8_t>{0xC9, 0x00}, warnings);
    EXPECT_EQ(plain.Data, (std::vector<uint8_t>{0xC9, 0x00}));
    EXPECT_EQ(plain.Start, 0x9000);
    EXPECT_EQ(plain.End, 0x9001);
    EXPECT_EQ(plain.Exec, 0x9000);

    TapeFile text = NativeTapeFile("T.TXT", Bytes("ab\x1A\x1A\x1A"), warnings);
    EXPECT_EQ(text.Data, Bytes("ab"));
    EXPECT_EQ(warnings, std::vector<std::string>{});  // end marks that fill the file up
    text = NativeTapeFile("T.TXT",
                          Bytes("ab\x1A"
                                "cd"),
                          warnings);
    EXPECT_EQ(text.Data, Bytes("ab"));
    EXPECT_EQ(warnings,
              std::vector<std::string>{
                  "the text ends at its first end mark 1Ah; 2 bytes after it are left out"});
}

TEST(NativeFiles, DiskLayoutKeepsTheAddresses) {
    TapeFile code = MakeBinary("C     ", 0xC000, 0xC002, {0x3E, 0x01, 0xC9});
    std::vector<uint8_t> disk = DiskBinaryOf(code);
    EXPECT_EQ(disk,
              (std::vector<uint8_t>{0xFE, 0x00, 0xC0, 0x02, 0xC0, 0x02, 0xC0, 0x3E, 0x01, 0xC9}));
    std::vector<std::string> warnings;
    TapeFile read = NativeTapeFile("C.BIN", disk, warnings);
    EXPECT_EQ(read.Start, 0xC000);
    EXPECT_EQ(read.End, 0xC002);
    EXPECT_EQ(read.Exec, 0xC002);
    EXPECT_EQ(read.Data, code.Data);

    // A first byte FEh whose header does not agree with the size is plain machine code.
    for (std::vector<uint8_t> bytes : {
             std::vector<uint8_t>{0xFE, 0x00, 0xC0, 0x03, 0xC0, 0x00, 0xC0, 0x3E, 0x01, 0xC9},
             std::vector<uint8_t>{0xFE, 0x02, 0xC0, 0x00, 0xC0, 0x00, 0xC0, 0x3E, 0x01, 0xC9},
             std::vector<uint8_t>{0xFE, 0x00, 0xC0, 0x00, 0xC0, 0x00, 0xC0},
         }) {
        TapeFile plain = NativeTapeFile("C.BIN", bytes, warnings);
        EXPECT_EQ(plain.Start, 0x9000);
        EXPECT_EQ(plain.Data, bytes);
    }
    // The disk layout is not bound to 9000h and its 28672 bytes.
    TapeFile big = MakeBinary("BIG   ", 0x0000, 0x0000, std::vector<uint8_t>(0x8000, 0x76));
    EXPECT_EQ(NativeTapeFile("BIG.BIN", DiskBinaryOf(big), warnings).Data.size(), 0x8000u);
}

TEST(NativeFiles, RefusesWithTheReason) {
    struct Case { const char* path; std::vector<uint8_t> bytes; std::string refusal; };
    const Case cases[] = {
        {"E.TXT", {}, "the file is empty"},
        {"S.WAV",
         {1},
         "its kind does not follow from its extension; accepted are .TXT .BAS .PAS .DOC (text), "
         ".CAS (BASIC image), .COM .BIN (machine code), .DAT (a custom block), and .cas and .tsx "
         "containers"},
        {"BIG.COM", std::vector<uint8_t>(28673, 0),
         "it has 28673 bytes, a machine-code file loaded at 9000h holds at most 28672"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        std::string refusal;
        try {
            NativeTapeFile(c.path, c.bytes, warnings);
        } catch (const StepFailure& failure) {
            refusal = failure.Text;
        }
        EXPECT_EQ(refusal, c.refusal) << c.path;
    }
    std::vector<std::string> warnings;
    EXPECT_EQ(NativeTapeFile("FULL.COM", std::vector<uint8_t>(28672, 0), warnings).End, 0xFFFF);
}

}  // namespace
