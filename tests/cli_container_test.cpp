// tapirex-cli info, unpack and pack: the real binary on containers and native files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "msx_program.h"

namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// 10 PRINT "HI", 20 GOTO 10: the last line ends in a zero byte of its own before the end.
const std::string kImage(
    "\x01\x80\x0A\x00\x91 \"HI\"\x00\x01\x80\x14\x00\x89 \x0E\x0A\x00\x00\x00\x00", 23);
const std::string kListing = "10 PRINT \"HI\"\r\n20 GOTO 10\r\n";
const std::string kText = std::string(300, 'r') + "\r\n";
const std::string kDiskBinary("\xFE\x00\xC0\x02\xC0\x01\xC0\x3E\x01\xC9", 10);
const std::string kMarker("\x1F\xA6\xDE\xBA\xCC\x13\x7D\x74", 8);

std::string Header(char type, const std::string& name) { return std::string(10, type) + name; }

class CliContainerTest : public CliFixture {
protected:
    void WriteNativeFiles() const {
        WriteFile("GAME.CAS", kImage);
        WriteFile("README.TXT", kText);
        WriteFile("CODE.BIN", kDiskBinary);
        WriteFile("plain.com", "\xC9");
        WriteFile("LOADER.DAT", "LDATA");
    }
};

TEST_F(CliContainerTest, PackThenUnpackGivesTheFilesBack) {
    for (const char* tape : {"T.cas", "T.tsx"}) {
        SCOPED_TRACE(tape);
        fs::remove_all(Path("out"));
        WriteNativeFiles();
        ProcessRun pack = Run(
            {"pack", "-o", tape, "GAME.CAS", "README.TXT", "CODE.BIN", "plain.com", "LOADER.DAT"});
        ASSERT_EQ(pack.ExitCode, 0) << pack.Err;
        fs::create_directory(Path("out"));
        ProcessRun unpack = Run({"unpack", tape, "-o", "out"});
        ASSERT_EQ(unpack.ExitCode, 0) << unpack.Err;
        EXPECT_EQ(unpack.Err, "");
        EXPECT_EQ(ReadFile("out/GAME.CAS"), kImage);  // up to its end link
        EXPECT_EQ(ReadFile("out/GAME.BAS"), kListing);
        EXPECT_EQ(ReadFile("out/README.TXT"), kText);
        EXPECT_EQ(ReadFile("out/CODE.BIN"), kDiskBinary);  // its own addresses
        EXPECT_EQ(ReadFile("out/plain.BIN"), std::string("\xFE\x00\x90\x00\x90\x00\x90\xC9", 8));
        // A .cas container cannot tell a custom block's padding from its bytes.
        EXPECT_EQ(ReadFile("out/CUSTOM.DAT"),
                  std::string(tape) == "T.cas" ? std::string("LDATA\0\0\0", 8) : "LDATA");
        EXPECT_EQ(DirEntries(Path("out")),
                  (std::set<std::string>{"CODE.BIN", "CUSTOM.DAT", "GAME.BAS", "GAME.CAS",
                                         "README.TXT", "plain.BIN"}));
    }
}

TEST_F(CliContainerTest, PackAndUnpackLogEachFile) {
    WriteNativeFiles();
    ProcessRun pack =
        Run({"pack", "-o", "T.tsx", "--baud", "2400", "GAME.CAS", "CODE.BIN", "LOADER.DAT"});
    EXPECT_EQ(pack.ExitCode, 0) << pack.Err;
    EXPECT_EQ(LinesOf(pack.Out), (Lines{
                                     "\u25A0 Pack tape T.tsx",
                                     "\u25A0 Adding BASIC file 1 \"GAME  \" from GAME.CAS",
                                     "\u25A0 Adding machine-code file 2 \"CODE  \" from CODE.BIN",
                                     "\u25A0 Adding custom block 3 from LOADER.DAT",
                                     "\u25A0 Tape T.tsx written: 3 files at 2400 baud",
                                 }));
    fs::create_directory(Path("sub"));
    fs::rename(Path("T.tsx"), Path("sub/T.tsx"));
    ProcessRun unpack = Run({"unpack", "sub/T.tsx"});
    EXPECT_EQ(unpack.ExitCode, 0) << unpack.Err;
    EXPECT_EQ(LinesOf(unpack.Out), (Lines{
                                       "\u25A0 Unpack tape sub/T.tsx",
                                       "\u25A0 BASIC file 1 \"GAME  \": sub/GAME.CAS, sub/GAME.BAS",
                                       "\u25A0 Read sub/GAME.CAS as Korvet BASIC: both readings have 2 "
                                       "faults, and a tie",
                                       "  goes to the Korvet",
                                       "\u25A0 machine-code file 2 \"CODE  \": sub/CODE.BIN",
                                       "\u25A0 custom block 3: sub/CUSTOM.DAT",
                                       "\u25A0 Unpacked 3 files from sub/T.tsx",
                                   }));
}

// The image ends at the program's end link: the zero bytes after it are the tape's. Other
// bytes after it, and a program without its end, stay as they are.
TEST_F(CliContainerTest, UnpackedImageRunsToItsEndLink) {
    struct Case { const char* what; std::string block; std::string image; Lines warnings; };
    const Case cases[] = {
        {"zeros after the end", kImage + std::string(9, '\0'), kImage, {}},
        {"no zeros after the end", kImage, kImage, {}},
        {"a byte after the end",
         kImage + std::string("\0\xAB\0", 3),
         kImage + std::string("\0\xAB\0", 3),
         {}},
        {"cut inside a line", kImage.substr(0, 17), kImage.substr(0, 17),
         {"\u25A0 The program image GAME.CAS ends early, in line 20"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("T.cas", kMarker + Header('\xD3', "GAME  ") + kMarker + c.block);
        ProcessRun unpack = Run({"unpack", "--force", "--quiet", "T.cas"});
        EXPECT_EQ(unpack.ExitCode, 0) << unpack.Err;
        EXPECT_EQ(ReadFile("GAME.CAS"), c.image);
        EXPECT_EQ(ReadFile("GAME.BAS").substr(0, 15), kListing.substr(0, 15));
        ProcessRun loud = Run({"unpack", "--force", "T.cas"});
        Lines warnings;
        for (const std::string& line : LinesOf(loud.Out)) {
            if (line.find("early") != std::string::npos) warnings.push_back(line);
        }
        EXPECT_EQ(warnings, c.warnings);
    }
}

// Each BASIC file is listed in the dialect found for it, and the log says which: an MSX
// program as MSX BASIC (its image still up to its end link), the Korvet's as the Korvet's.
TEST_F(CliContainerTest, UnpackListsEachProgramInTheDialectFound) {
    const std::vector<msx::Line> lines = {{10, "SCREEN 2:PLAY \"CDE\""}, {20, "GOTO 10"}};
    const msx::Bytes image = msx::Image(lines, false);
    WriteFile("MSX.CAS", std::string(image.begin(), image.end()));
    WriteFile("GAME.CAS", kImage);
    ASSERT_EQ(Run({"pack", "-q", "-o", "T.cas", "MSX.CAS", "GAME.CAS"}).ExitCode, 0);
    fs::create_directory(Path("out"));
    ProcessRun unpack = Run({"unpack", "T.cas", "-o", "out"});
    EXPECT_EQ(unpack.ExitCode, 0) << unpack.Err;
    EXPECT_EQ(unpack.Err, "");
    EXPECT_EQ(ReadFile("out/MSX.BAS"), "10 SCREEN 2:PLAY \"CDE\"\r\n20 GOTO 10\r\n\x1A");
    const msx::Bytes program(image.begin(), image.end() - 7);  // without the tape's zeros
    EXPECT_EQ(ReadFile("out/MSX.CAS"), std::string(program.begin(), program.end()));
    EXPECT_EQ(ReadFile("out/GAME.BAS"), kListing);
    EXPECT_EQ(LinesOf(unpack.Out), (Lines{
                                       "\u25A0 Unpack tape T.cas",
                                       "\u25A0 BASIC file 1 \"MSX   \": out/MSX.CAS, out/MSX.BAS",
                                       "\u25A0 Read out/MSX.CAS as MSX BASIC: its lines are linked from "
                                       "&H8001 and every",
                                       "  token is defined",
                                       "\u25A0 BASIC file 2 \"GAME  \": out/GAME.CAS, out/GAME.BAS",
                                       "\u25A0 Read out/GAME.CAS as Korvet BASIC: both readings have 2 "
                                       "faults, and a tie",
                                       "  goes to the Korvet",
                                       "\u25A0 Unpacked 2 files from T.cas",
                                   }));

    const fs::path fixture = fs::path(TAPIREX_SHARED_DIR) / "fixtures" / "korvet" / "SYS.CAS";
    if (!fs::exists(fixture)) GTEST_SKIP() << fixture << " is not there";
    ASSERT_EQ(Run({"pack", "-q", "-o", "K.tsx", fixture.string()}).ExitCode, 0);
    ProcessRun korvet = Run({"unpack", "K.tsx"});
    EXPECT_EQ(korvet.ExitCode, 0) << korvet.Err;
    EXPECT_NE(korvet.Out.find("\u25A0 Read SYS.CAS as Korvet BASIC: its lines are linked from "
                              "&H65EB and every\n  token is defined\n"),
              std::string::npos)
        << korvet.Out;
    const std::string listed = ReadFile("SYS.BAS");
    ASSERT_EQ(Run({"bas", "-q", "SYS.CAS"}).ExitCode, 0);  // BAS decode's listing, over it
    EXPECT_EQ(ReadFile("SYS.BAS"), listed);
}

TEST_F(CliContainerTest, InfoListsFilesAddressesAndBlocks) {
    WriteNativeFiles();
    ASSERT_EQ(
        Run({"pack", "-o", "T.cas", "GAME.CAS", "README.TXT", "CODE.BIN", "LOADER.DAT"}).ExitCode,
        0);
    ProcessRun info = Run({"info", "T.cas"});
    EXPECT_EQ(info.ExitCode, 0) << info.Err;
    EXPECT_EQ(info.Err, "");
    EXPECT_EQ(LinesOf(info.Out),
              (Lines{
                  "T.cas: .cas container, 4 files",
                  "  1  BASIC         \"GAME  \"  32 bytes",
                  "       header block at 0: 16 bytes",
                  "       data block at 24: 32 bytes",
                  "  2  text          \"README\"  302 bytes",
                  "       header block at 64: 16 bytes",
                  "       data block at 88: 256 bytes",
                  "       data block at 352: 256 bytes",
                  "  3  machine code  \"CODE  \"  3 bytes, C000h to C002h, exec C001h",
                  "       header block at 616: 16 bytes",
                  "       data block at 640: 16 bytes",
                  "  4  custom block            8 bytes",
                  "       data block at 664: 8 bytes",
              }));

    ASSERT_EQ(Run({"pack", "-o", "T.tsx", "CODE.BIN"}).ExitCode, 0);
    info = Run({"info", "T.tsx"});
    EXPECT_EQ(info.ExitCode, 0) << info.Err;
    EXPECT_EQ(
        LinesOf(info.Out),
        (Lines{
            "T.tsx: .tsx file, 1 file",
            "  Title: CODE",
            "  1  machine code  \"CODE  \"  3 bytes, C000h to C002h, exec C001h",
            "       header block at 20: 16 bytes; 1200 baud: 0 bit 2 x 1458 T, 1 bit 4 x 729 T; "
            "pilot 30720 x 729 T; pause 1486 ms",
            "       data block at 53: 9 bytes; 1200 baud: 0 bit 2 x 1458 T, 1 bit 4 x 729 T; "
            "pilot 7680 x 729 T; pause 1486 ms",
        }));
}

// The content tells a container from a native file, whatever the name says.
TEST_F(CliContainerTest, InfoTellsContainersByContent) {
    WriteFile("image.cas", kImage);
    WriteFile("PROG.CAS",
              kMarker + Header('\xD3', "PROG  ") + kMarker + kImage + std::string(5, '\0'));
    WriteFile("tape.bin", "ZXTape!\x1A\x01\x15");
    struct Case { const char* file; const char* first; };
    const Case cases[] = {
        {"image.cas", "image.cas: native file, 1 file"},
        {"PROG.CAS", "PROG.CAS: .cas container, 1 file"},
        {"tape.bin", "tape.bin: .tsx file, 0 files"},
    };
    for (const Case& c : cases) {
        ProcessRun info = Run({"info", c.file});
        EXPECT_EQ(info.ExitCode, 0) << info.Err;
        Lines lines = LinesOf(info.Out);
        ASSERT_FALSE(lines.empty()) << c.file;
        EXPECT_EQ(lines[0], c.first);
    }
    ProcessRun info = Run({"info", "image.cas"});
    EXPECT_EQ(LinesOf(info.Out), (Lines{
                                     "image.cas: native file, 1 file",
                                     "  1  BASIC         \"image \"  26 bytes",
                                     "       header block: 16 bytes",
                                     "       data block: 26 bytes",
                                 }));
}

TEST_F(CliContainerTest, LenientContainerIsReadWithWarnings) {
    // Two stray bytes ahead, and blocks with no padding: every marker off the grid.
    WriteFile("LOOSE.cas", "\x55\x55" + kMarker + Header('\xEA', "NOTE  ") + kMarker + "hi\x1A" +
                               kMarker + Header('\xD0', "C     ") + kMarker +
                               std::string("\x00\x90\x00\x90\x00\x90\xC9", 7));
    ProcessRun unpack = Run({"unpack", "LOOSE.cas"});
    EXPECT_EQ(unpack.ExitCode, 0) << unpack.Err;
    EXPECT_EQ(
        LinesOf(unpack.Out),
        (Lines{
            "\u25A0 Unpack tape LOOSE.cas",
            "\u25A0 LOOSE.cas: 2 bytes before the first block marker are ignored",
            "\u25A0 LOOSE.cas: 4 block markers are off the 8-byte grid, the first at offset 2",
            "\u25A0 text file 1 \"NOTE  \": NOTE.TXT",
            "\u25A0 machine-code file 2 \"C     \": C.BIN",
            "\u25A0 Unpacked 2 files from LOOSE.cas",
        }));
    EXPECT_EQ(ReadFile("NOTE.TXT"), "hi");
    EXPECT_EQ(ReadFile("C.BIN"), std::string("\xFE\x00\x90\x00\x90\x00\x90\xC9", 8));

    ProcessRun info = Run({"info", "LOOSE.cas"});
    EXPECT_EQ(info.ExitCode, 0);
    EXPECT_EQ(LinesOf(info.Err),
              (Lines{"tapirex-cli: LOOSE.cas: 2 bytes before the first block marker are ignored",
                     "tapirex-cli: LOOSE.cas: 4 block markers are off the 8-byte grid, the first "
                     "at offset 2"}));

    // A failure is a message of tapirex-cli's own, as every other.
    ProcessRun missing = Run({"info", "missing.cas"});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_EQ(missing.Err, "tapirex-cli: Cannot open missing.cas: No such file or directory\n");
}

TEST_F(CliContainerTest, NamesUsedTwiceGetANumberAndNothingIsOverwritten) {
    WriteFile("A.TXT", "first");
    WriteFile("B.TXT", "second");
    WriteFile("C.TXT", "third");
    ASSERT_EQ(Run({"pack", "-o", "SAME.cas", "A.TXT", "B.TXT", "C.TXT"}).ExitCode, 0);
    // Three text files all named "x/y": one base name, numbered.
    std::string tape = ReadFile("SAME.cas");
    for (size_t at = 0; (at = tape.find(Header('\xEA', ""), at)) != std::string::npos; at += 16) {
        tape.replace(at + 10, 6, "x/y   ");
    }
    WriteFile("SAME.cas", tape);
    fs::create_directory(Path("out"));
    ProcessRun unpack = Run({"unpack", "-o", "out/", "SAME.cas"});
    EXPECT_EQ(unpack.ExitCode, 0) << unpack.Err;
    EXPECT_EQ(DirEntries(Path("out")),
              (std::set<std::string>{"x_y.TXT", "x_y_2.TXT", "x_y_3.TXT"}));
    EXPECT_EQ(ReadFile("out/x_y_2.TXT"), "second");

    // Again: every one exists, nothing is written.
    WriteFile("out/x_y_3.TXT", "kept");
    fs::remove(Path("out/x_y.TXT"));
    ProcessRun again = Run({"unpack", "-o", "out", "SAME.cas"});
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_EQ(again.Err,
              "tapirex-cli: Cannot unpack SAME.cas: out/x_y_2.TXT exists already; nothing was written "
              "(--force replaces existing files)\n");
    EXPECT_EQ(DirEntries(Path("out")), (std::set<std::string>{"x_y_2.TXT", "x_y_3.TXT"}));
    EXPECT_EQ(ReadFile("out/x_y_3.TXT"), "kept");

    ProcessRun forced = Run({"unpack", "-o", "out", "--force", "SAME.cas"});
    EXPECT_EQ(forced.ExitCode, 0) << forced.Err;
    EXPECT_EQ(ReadFile("out/x_y_3.TXT"), "third");
    EXPECT_EQ(DirEntries(Path("out")),
              (std::set<std::string>{"x_y.TXT", "x_y_2.TXT", "x_y_3.TXT"}));
}

TEST_F(CliContainerTest, UnpackRefusesWithTheReason) {
    WriteFile("image.cas", kImage);
    WriteFile("CUT.cas", kMarker + Header('\xD0', "C     ") + kMarker +
                             std::string("\x00\x90\xFF\x90\x00\x90\xC9", 7) + std::string(1, '\0'));
    WriteFile("GAME.CAS",
              kMarker + Header('\xD3', "GAME  ") + kMarker + kImage + std::string(5, '\0'));
    WriteFile("HUGE.cas", kMarker);
    std::filesystem::resize_file(Path("HUGE.cas"), 65u << 20);  // sparse: costs no disk
    struct Case { Lines args; std::string err; };
    const Case cases[] = {
        {{"unpack", "image.cas"},
         "Cannot unpack image.cas: it is no .cas or .tsx container (a .cas container starts with "
         "the block marker 1F A6 DE BA CC 13 7D 74, a .tsx file with ZXTape!)"},
        {{"unpack", "CUT.cas"},
         "Cannot read CUT.cas: the container is truncated: machine-code file 1 \"C     \" needs "
         "256 bytes from 9000h to 90FFh, its data block holds 2"},
        {{"unpack", "--force", "GAME.CAS"},
         "Cannot convert GAME.CAS: its output GAME.CAS is the same file"},
        {{"unpack", "missing.cas"}, "Cannot open missing.cas: No such file or directory"},
        {{"unpack", "HUGE.cas"},
         "Cannot read HUGE.cas: it has 68157440 bytes, more than a tape holds (at most 64 MiB)"},
    };
    const std::vector<std::string> before = Entries();
    for (const Case& c : cases) {
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, 1) << c.args.back();
        EXPECT_EQ(run.Err, "tapirex-cli: " + c.err + "\n");
    }
    EXPECT_EQ(Entries(), before);
}

TEST_F(CliContainerTest, PackRefusesWithTheReason) {
    WriteNativeFiles();
    WriteFile("SOUND.WAV", "RIFF");
    struct Case { Lines args; int exit; std::string err; };
    const Case cases[] = {
        {{"pack", "GAME.CAS"},
         2,
         "tapirex-cli: pack needs the container to write: -o TAPE.cas or -o TAPE.tsx"},
        {{"pack", "-o", "T.wav", "GAME.CAS"},
         2,
         "tapirex-cli: cannot tell the container of T.wav from its extension: .cas or .tsx"},
        {{"pack", "-o", "T.cas", "--baud", "2400", "GAME.CAS"},
         2,
         "tapirex-cli: --baud is for a .tsx file: a .cas container keeps no timing"},
        {{"pack", "-o", "T.tsx", "--baud", "9600", "GAME.CAS"},
         2,
         "tapirex-cli: unknown --baud 9600 (1200 or 2400)"},
        {{"pack", "-o", "T.tsx"}, 2, "tapirex-cli: pack takes one file or more"},
        {{"pack", "-o", "T.cas", "GAME.CAS", "SOUND.WAV"},
         1,
         "tapirex-cli: Cannot read SOUND.WAV: its kind does not follow from its extension; accepted are "
         ".TXT .BAS .PAS .DOC (text), .CAS (BASIC image), .COM .BIN (machine code), .DAT (a "
         "custom block), and .cas and .tsx containers"},
        {{"pack", "-o", "GAME.CAS", "GAME.CAS"},
         1,
         "tapirex-cli: Cannot convert GAME.CAS: its output GAME.CAS is the same file"},
    };
    const std::vector<std::string> before = Entries();
    for (const Case& c : cases) {
        ProcessRun run = Run(c.args);
        EXPECT_EQ(run.ExitCode, c.exit) << c.args.back();
        EXPECT_EQ(LinesOf(run.Err).at(0), c.err);
    }
    EXPECT_EQ(Entries(), before);
}

// A container among the files gives all its files: .cas to .tsx and back.
TEST_F(CliContainerTest, PackTakesContainersWhole) {
    WriteNativeFiles();
    ASSERT_EQ(Run({"pack", "-o", "A.cas", "GAME.CAS", "README.TXT"}).ExitCode, 0);
    ASSERT_EQ(Run({"pack", "-o", "B.tsx", "A.cas", "CODE.BIN"}).ExitCode, 0);
    ASSERT_EQ(Run({"pack", "-o", "C.cas", "B.tsx"}).ExitCode, 0);
    ProcessRun info = Run({"info", "C.cas"});
    EXPECT_EQ(info.ExitCode, 0);
    Lines lines = LinesOf(info.Out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "C.cas: .cas container, 3 files");
    EXPECT_EQ(ReadFile("C.cas").substr(0, 64), ReadFile("A.cas").substr(0, 64));
}

}  // namespace

// encode tells a container by its content, also under a BASIC image's extension, and writes
// one recording of its files; --baud 2400 halves the bit cells, an unknown rate is refused.
// A file that starts as a container but is larger than any tape is refused as info refuses
// it, whatever writes it: not taken for a BASIC image of tens of gigabytes of recording.
TEST_F(CliContainerTest, EncodeRefusesAContainerLargerThanATape) {
    WriteFile("HUGE.cas", kMarker);
    WriteFile("HUGE.tsx", "ZXTape!\x1A\x01\x15");
    for (const char* name : {"HUGE.cas", "HUGE.tsx"}) {
        std::filesystem::resize_file(Path(name), 65u << 20);  // sparse: costs no disk
    }
    const std::vector<std::string> before = Entries();
    for (Lines args : {Lines{"info", "HUGE.cas"}, Lines{"encode", "HUGE.cas", "-o", "H.wav"},
                       Lines{"encode", "HUGE.cas"}, Lines{"encode", "HUGE.tsx", "-o", "H.wav"}}) {
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 1) << args[1];
        EXPECT_EQ(LinesOf(run.Err).back(),
                  "tapirex-cli: Cannot read " + args[1] +
                      ": it has 68157440 bytes, more than a tape holds (at most 64 MiB)");
    }
    EXPECT_EQ(Entries(), before);
}

TEST_F(CliContainerTest, EncodeWritesOneRecordingOfAContainer) {
    WriteNativeFiles();
    ASSERT_EQ(Run({"pack", "-o", "T.cas", "README.TXT", "CODE.BIN"}).ExitCode, 0);
    fs::rename(Path("T.cas"), Path("TAPE.CAS"));
    ProcessRun encode = Run({"encode", "TAPE.CAS", "-o", "ALL.RAW"});
    ASSERT_EQ(encode.ExitCode, 0) << encode.Err;
    const Lines out = LinesOf(encode.Out);
    ASSERT_EQ(out.size(), 15u);
    EXPECT_EQ(out[1], "\u25A0 Convert .cas container of 2 files to MSX tape recording ALL.RAW");
    EXPECT_EQ(out[9], "\u25A0 File 1 of 2: MSX tape textfile [README]");
    EXPECT_EQ(out[12], "\u25A0 LOAD \"CAS:CODE  \",B[,R]");
    EXPECT_EQ(out[13], "\u25A0 Set load addres to C000h, run addres to C001h");
    // README: 302 bytes, two blocks; CODE: three bytes behind its addresses; a gap between.
    const size_t header = 565632, opening = 269310, frame = 792, gap = 131070;
    EXPECT_EQ(fs::file_size(Path("ALL.RAW")),
              header + 2 * opening + 513 * frame + gap + header + opening + 9 * frame);

    ProcessRun fast = Run({"encode", "TAPE.CAS", "--baud", "2400"});
    ASSERT_EQ(fast.ExitCode, 0) << fast.Err;
    EXPECT_EQ(LinesOf(fast.Out)[8], "\u25A0 Bit rate: 2400 baud");
    EXPECT_EQ(fs::file_size(Path("TAPE.RAW")),
              2 * (15360 + 16 * 11) * 36 + 3 * (65535 * 2 + 3840 * 36) + (513 + 9) * 11 * 36 +
                  gap);
    ProcessRun refused = Run({"encode", "TAPE.CAS", "--baud", "9600"});
    EXPECT_EQ(refused.ExitCode, 2);
    EXPECT_EQ(LinesOf(refused.Err)[0], "tapirex-cli: unknown --baud 9600 (1200 or 2400)");
}
