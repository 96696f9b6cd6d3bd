// tapirex-cli rescue, the real binary: its usage, the exit status of each outcome, the JSON
// object on stdout alone, and the refusals.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "cli_fixture.h"
#include "format/cassette.h"
#include "russian_locale.h"

namespace {

namespace fs = std::filesystem;

// 10 PRINT "LINE 10" to 390 PRINT "LINE 390", linked from 8001h as MSX BASIC links it.
std::string BasicImage() {
    std::string image;
    for (unsigned number = 10; number < 400; number += 10) {
        std::string body = "\x91 \"LINE " + std::to_string(number) + "\"" + std::string(1, '\0');
        unsigned next = 0x8001 + unsigned(image.size()) + 4 + unsigned(body.size());
        image += {char(next & 0xFF), char(next >> 8), char(number & 0xFF), char(number >> 8)};
        image += body;
    }
    return image + std::string(2, '\0');
}

// The sample where byte `k` of the first file's data block starts, in its encoder's recording.
constexpr size_t DataByteSample(size_t k) {
    using namespace cassette;
    return size_t(kLongLeaderBits) * kSamplesPerBit +
           size_t(kTypeByteCount + kTapeNameLength) * kFrameBits * kSamplesPerBit + kGapSamples +
           size_t(kShortLeaderBits) * kSamplesPerBit + k * kFrameBits * kSamplesPerBit;
}

// The time of that sample as the log and the JSON give it.
std::string DataByteTime(size_t k) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", double(DataByteSample(k)) / cassette::kSampleRate);
    return text;
}

class CliRescueTest : public CliFixture {
protected:
    // GAME.CAS, README.TXT, CODE.BIN and LOADER.DAT packed into T.cas, and T.cas recorded
    // as T.RAW.
    void RecordFourFiles() const {
        WriteFile("GAME.CAS", BasicImage());
        std::string text;
        for (int i = 0; i < 30; ++i) text += "hello world\r\n";
        WriteFile("README.TXT", text);
        WriteFile("CODE.BIN", std::string("\xFE\x00\xC0\x0F\xC0\x00\xC0", 7) +
                                  "0123456789ABCDEF");
        WriteFile("LOADER.DAT", "LDATA");
        ASSERT_EQ(Run({"pack", "-o", "T.cas", "GAME.CAS", "README.TXT", "CODE.BIN", "LOADER.DAT"})
                      .ExitCode,
                  0);
        ASSERT_EQ(Run({"encode", "T.cas"}).ExitCode, 0);
    }
    // A copy of the recording `from` with the frames of data bytes `first` to `last` of its
    // first file silenced.
    void Silence(const std::string& from, const std::string& to, size_t first, size_t last) const {
        std::string raw = ReadFile(from);
        for (size_t i = DataByteSample(first) * 2; i < DataByteSample(last + 1) * 2; ++i) {
            raw[i] = 0;
        }
        WriteFile(to, raw);
    }
    static bool Matches(const std::string& text, const std::string& pattern) {
        return std::regex_match(text, std::regex(pattern));
    }
    // The JSON line of file `index`.
    static std::string FileJson(const std::string& json, int index) {
        for (const std::string& line : LinesOf(json)) {
            if (line.starts_with("  {\"index\": " + std::to_string(index) + ",")) return line;
        }
        return {};
    }
};

TEST_F(CliRescueTest, UsageErrorsExitTwo) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"rescue"}, {"rescue", "--json"}, {"rescue", "A.RAW", "-o"},
          {"rescue", "A.RAW", "--baud", "1200"}}) {
        ProcessRun run = Run(args);
        EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(args);
        EXPECT_EQ(run.Out, "");
        EXPECT_NE(run.Err.find("Try 'tapirex-cli --help'."), std::string::npos) << run.Err;
    }
    ProcessRun help = Run({"rescue", "--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.starts_with("Usage: tapirex-cli rescue RECORDING... [-o DIR] [--json] "
                                     "[--force]"))
        << help.Out;
    EXPECT_NE(Run({"--help"}).Out.find("  rescue RECORDING..."), std::string::npos);
    EXPECT_TRUE(Entries().empty());
}

// A recording without a tape on it: exit status 1, the reason on stderr; with --json the
// object with no files on stdout, and no log.
TEST_F(CliRescueTest, NothingFoundExitsOne) {
    WriteFile("HISS.RAW", std::string(44100 * 2, '\0'));
    ProcessRun run = Run({"rescue", "HISS.RAW"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_EQ(run.Err, "tapirex-cli: No file was found on the tape in HISS.RAW\n");
    EXPECT_TRUE(run.Out.starts_with("■ Rescue tape HISS.RAW\n")) << run.Out;
    ProcessRun json = Run({"rescue", "--json", "HISS.RAW", "--quiet"});
    EXPECT_EQ(json.ExitCode, 1);
    EXPECT_EQ(json.Out, "{\"recordings\": [\"HISS.RAW\"], \"files\": []}\n");
    EXPECT_EQ(json.Err, run.Err);
    EXPECT_EQ(Entries(), std::vector<std::string>{"HISS.RAW"});
}

// A recording that cannot be read fails the step: exit status 1, and no JSON.
TEST_F(CliRescueTest, AnUnreadableRecordingFailsTheStep) {
    WriteFile("EMPTY.RAW", "");
    WriteFile("BROKEN.wav", "RIFF, but nothing of a WAV file");
    for (const char* name : {"NONE.RAW", "EMPTY.RAW", "BROKEN.wav"}) {
        ProcessRun run = Run({"rescue", "--json", name});
        EXPECT_EQ(run.ExitCode, 1) << name;
        EXPECT_EQ(run.Out, "") << name;
        EXPECT_TRUE(run.Err.starts_with("tapirex-cli: Cannot ")) << run.Err;
        EXPECT_NE(run.Err.find(name), std::string::npos) << run.Err;
    }
    EXPECT_EQ(Entries().size(), 2u);
}

// Every file of a tape off its recording: the native files as unpack writes them from the
// container it was recorded from, the same container again, the JSON's keys in their order.
TEST_F(CliRescueTest, EveryFileOfATapeAsUnpackWritesIt) {
    RecordFourFiles();
    ProcessRun run = Run({"rescue", "T.RAW"});
    ASSERT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    EXPECT_EQ(run.Err, "");
    EXPECT_NE(run.Out.find("■ BASIC file 1 \"GAME  \": no damage; 664 bytes on tape at 1225 baud, "),
              std::string::npos)
        << run.Out;
    EXPECT_TRUE(run.Out.ends_with("■ Rescued 4 files from T.RAW, none damaged\n")) << run.Out;
    EXPECT_EQ(DirEntries(Path("T.RAW.files")),
              (std::set<std::string>{"01-GAME.CAS", "01-GAME.BAS", "02-README.TXT", "03-CODE.BIN",
                                     "04-CUSTOM.DAT", "tape.cas", "tape.tsx"}));
    EXPECT_EQ(ReadFile("T.RAW.files/tape.cas"), ReadFile("T.cas"));
    fs::create_directory(Path("u"));
    ASSERT_EQ(Run({"unpack", "T.cas", "-o", "u"}).ExitCode, 0);
    for (const char* name : {"GAME.CAS", "GAME.BAS", "README.TXT", "CODE.BIN", "CUSTOM.DAT"}) {
        const std::string number = name[0] == 'G' ? "01-" : name[0] == 'R' ? "02-"
                                   : name[1] == 'O' ? "03-" : "04-";
        EXPECT_EQ(ReadFile("T.RAW.files/" + number + name), ReadFile(std::string("u/") + name))
            << name;
    }
    // tape.tsx holds the same files.
    ProcessRun info = Run({"info", "T.RAW.files/tape.tsx"});
    EXPECT_NE(info.Out.find(".tsx file, 4 files"), std::string::npos) << info.Out;

    ProcessRun json = Run({"rescue", "T.RAW", "--json", "-o", "again"});
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_TRUE(json.Out.starts_with("{\"recordings\": [\"T.RAW\"], \"files\": [\n")) << json.Out;
    EXPECT_TRUE(json.Out.ends_with("}\n]}\n")) << json.Out;
    EXPECT_EQ(LinesOf(json.Out).size(), 6u);
    const std::string keys = "^  \\{\"index\": [0-9]+, \"type\": \"[a-z]+\", \"name\": \"[^\"]*\", "
                             "\"baud\": [0-9]+, \"start\": [0-9.]+, \"end\": [0-9.]+, "
                             "\"bytes\": [0-9]+, \"damaged_frames\": 0, \"damage\": \\[\\], "
                             "\"mended_frames\": 0, ";
    EXPECT_TRUE(Matches(FileJson(json.Out, 1), keys + "\"path\": \"again/01-GAME.CAS\"\\},?"));
    EXPECT_TRUE(Matches(FileJson(json.Out, 2), keys + "\"path\": \"again/02-README.TXT\"\\},?"));
    EXPECT_TRUE(Matches(FileJson(json.Out, 3),
                        keys + "\"load\": 49152, \"end_address\": 49167, \"exec\": 49152, "
                               "\"path\": \"again/03-CODE.BIN\"\\},?"));
    EXPECT_NE(FileJson(json.Out, 1).find("\"type\": \"basic\", \"name\": \"GAME  \", "
                                         "\"baud\": 1225, \"start\": 0, "),
              std::string::npos);
    EXPECT_NE(FileJson(json.Out, 4).find("\"type\": \"custom\", \"name\": \"\""),
              std::string::npos);
    EXPECT_NE(FileJson(json.Out, 2).find("\"bytes\": 390"), std::string::npos);
}

// The JSON names the files themselves: a folder named with the bytes 01 and FF, which the
// log shows through code page 866 as "☺" and a no-break space, is in it as its bytes, 01 as
// \u0001 and FF, which is no UTF-8, as the lone surrogate \udcff.
TEST_F(CliRescueTest, TheJsonHoldsTheRealPaths) {
    const std::string folder = "o\x01\xFF" "d";
    fs::create_directory(Path(folder));
    WriteFile(folder + "/g.TXT", "HI\r\n");
    ASSERT_EQ(Run({"encode", folder + "/g.TXT"}).ExitCode, 0);
    ProcessRun json = Run({"rescue", "--json", folder + "/g.RAW"});
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_TRUE(json.Out.starts_with("{\"recordings\": [\"o\\u0001\\udcffd/g.RAW\"], "))
        << json.Out;
    EXPECT_NE(FileJson(json.Out, 1).find("\"path\": \"o\\u0001\\udcffd/g.RAW.files/01-g.TXT\"}"),
              std::string::npos)
        << json.Out;
    EXPECT_TRUE(fs::exists(Path(folder + "/g.RAW.files/01-g.TXT")));
}

// A hole cut into a block: exit status 3, each frame of it damaged at its byte and time. The
// frame after the hole may be doubtful as well, as the signal comes back; none further off.
TEST_F(CliRescueTest, AHoleIsDamageAtItsPlace) {
    RecordFourFiles();
    Silence("T.RAW", "HOLE.RAW", 100, 102);
    ProcessRun run = Run({"rescue", "HOLE.RAW"});
    EXPECT_EQ(run.ExitCode, 3) << run.Out << run.Err;
    EXPECT_NE(run.Out.find("■ BASIC file 1 \"GAME  \", bytes 100 to "), std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find(" at " + DataByteTime(100) + " to "), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("■ text file 2 \"README\": no damage;"), std::string::npos);
    EXPECT_NE(run.Out.find("■ Rescued 4 files from HOLE.RAW, 1 of them damaged ("),
              std::string::npos)
        << run.Out;

    ProcessRun json = Run({"rescue", "HOLE.RAW", "--json", "-o", "json"});
    EXPECT_EQ(json.ExitCode, 3);
    const std::string file = FileJson(json.Out, 1);
    std::smatch list;
    ASSERT_TRUE(std::regex_search(file, list, std::regex("\"damaged_frames\": ([0-9]+), "
                                                         "\"damage\": \\[([^\\]]*)\\]")))
        << file;
    std::vector<size_t> offsets;
    const std::string entries = list[2];
    const std::regex entry("\\{\"offset\": ([0-9]+), \"time\": ([0-9.]+)\\}");
    for (auto at = std::sregex_iterator(entries.begin(), entries.end(), entry);
         at != std::sregex_iterator(); ++at) {
        const size_t offset = std::stoul((*at)[1]);
        offsets.push_back(offset);
        EXPECT_EQ((*at)[2], DataByteTime(offset)) << "byte " << offset;
    }
    EXPECT_EQ(std::to_string(offsets.size()), list[1].str());
    ASSERT_GE(offsets.size(), 3u) << file;
    EXPECT_EQ(std::vector<size_t>(offsets.begin(), offsets.begin() + 3),
              (std::vector<size_t>{100, 101, 102}))
        << file;
    EXPECT_LE(offsets.back(), 103u) << file;
    for (int other : {2, 3, 4}) {
        EXPECT_NE(FileJson(json.Out, other).find("\"damaged_frames\": 0"), std::string::npos);
    }
}

// Two worn copies of a tape, each with a hole where the other is sound: as two recordings
// and as the two channels of one, every frame is read, and the mended ones are named.
TEST_F(CliRescueTest, TwoTakesMendEachOther) {
    RecordFourFiles();
    Silence("T.RAW", "A.RAW", 100, 102);
    Silence("T.RAW", "B.RAW", 300, 301);
    ProcessRun run = Run({"rescue", "A.RAW", "B.RAW"});
    EXPECT_EQ(run.ExitCode, 0) << run.Out << run.Err;
    // The times are A's, the first take; B's hole lies where A read cleanly.
    EXPECT_NE(run.Out.find("■ BASIC file 1 \"GAME  \": no damage; 664 bytes on tape at 1225 baud, 0.00 s "
                           "to 15.43 s in A.RAW\n■ BASIC file 1 \"GAME  \": "),
              std::string::npos)
        << run.Out;
    EXPECT_NE(run.Out.find(" mended from B.RAW: bytes 100 to 10"), std::string::npos) << run.Out;
    EXPECT_EQ(run.Out.find("mended from A.RAW"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find(", none damaged; "), std::string::npos) << run.Out;
    EXPECT_EQ(ReadFile("A.RAW.files/01-GAME.CAS"), BasicImage());
    EXPECT_EQ(ReadFile("A.RAW.files/tape.cas"), ReadFile("T.cas"));

    if (RunProcess("sox", {"--version"}).ExitCode != 0) GTEST_SKIP() << "sox is not installed";
    ProcessRun sox = RunProcess("sox", {"-M", "-t", "raw", "-r", "44100", "-e", "signed", "-b",
                                        "16", "-c", "1", "A.RAW", "-t", "raw", "-r", "44100", "-e",
                                        "signed", "-b", "16", "-c", "1", "B.RAW", "AB.wav"},
                                Dir);
    ASSERT_EQ(sox.ExitCode, 0) << sox.Err;
    ProcessRun stereo = Run({"rescue", "AB.wav", "--json"});
    EXPECT_EQ(stereo.ExitCode, 0) << stereo.Err;
    EXPECT_NE(FileJson(stereo.Out, 1).find("\"damaged_frames\": 0, \"damage\": [], "
                                           "\"mended_frames\": "),
              std::string::npos)
        << stereo.Out;
    EXPECT_EQ(FileJson(stereo.Out, 1).find("\"mended_frames\": 0"), std::string::npos);
    EXPECT_EQ(ReadFile("AB.wav.files/01-GAME.CAS"), BasicImage());
}

// A second rescue into the same folder writes nothing, unless --force says so.
TEST_F(CliRescueTest, NothingIsReplacedWithoutForce) {
    RecordFourFiles();
    ASSERT_EQ(Run({"rescue", "T.RAW", "--quiet"}).ExitCode, 0);
    WriteFile("T.RAW.files/02-README.TXT", "mine");
    fs::remove(Path("T.RAW.files/tape.tsx"));
    ProcessRun again = Run({"rescue", "T.RAW", "--json"});
    EXPECT_EQ(again.ExitCode, 1);
    EXPECT_EQ(again.Out, "");
    EXPECT_EQ(again.Err, "tapirex-cli: Cannot rescue T.RAW: T.RAW.files/01-GAME.CAS exists "
                         "already; nothing was written (--force replaces existing files)\n");
    EXPECT_EQ(ReadFile("T.RAW.files/02-README.TXT"), "mine");
    EXPECT_FALSE(fs::exists(Path("T.RAW.files/tape.tsx")));
    ProcessRun forced = Run({"rescue", "T.RAW", "--force", "--quiet"});
    EXPECT_EQ(forced.ExitCode, 0) << forced.Err;
    EXPECT_EQ(forced.Out, "");
    EXPECT_EQ(ReadFile("T.RAW.files/02-README.TXT"), ReadFile("README.TXT"));
    EXPECT_TRUE(fs::exists(Path("T.RAW.files/tape.tsx")));
}

// At 2400 baud, in a WAV at 48 kHz: the rate found, and the .tsx timed for it.
TEST_F(CliRescueTest, TheRateIsFoundAndTheTsxTimedForIt) {
    WriteFile("NOTE.TXT", "a note at 2400 baud\r\n");
    ASSERT_EQ(Run({"encode", "NOTE.TXT", "--baud", "2400", "-o", "NOTE.wav", "--rate", "48000"})
                  .ExitCode,
              0);
    ProcessRun json = Run({"rescue", "NOTE.wav", "--json"});
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_NE(FileJson(json.Out, 1).find("\"type\": \"text\", \"name\": \"NOTE  \", \"baud\": 24"),
              std::string::npos)
        << json.Out;
    EXPECT_EQ(ReadFile("NOTE.wav.files/01-NOTE.TXT"), "a note at 2400 baud\r\n");
    ProcessRun info = Run({"info", "NOTE.wav.files/tape.tsx"});
    EXPECT_NE(info.Out.find("; 24"), std::string::npos) << info.Out;
    EXPECT_EQ(info.Out.find("; 1200 baud"), std::string::npos) << info.Out;
}

}  // namespace

namespace {

// Under a Russian locale the log and the JSON account keep the point in their numbers.
TEST_F(CliRescueTest, NumbersKeepThePointUnderARussianLocale) {
    const std::string locales = MakeRussianLocale(Dir);
    if (locales.empty()) GTEST_SKIP() << "localedef cannot make ru_RU.UTF-8 here";
    WriteFile("PROG.BAS", "10 PRINT \"HI\"\r\n20 GOTO 10\r\n");
    ASSERT_EQ(Run({"encode", "PROG.BAS"}).ExitCode, 0);
    auto runRussian = [&](const std::string& args) {
        return RunProcess("/bin/sh", {"-c", "exec env " + RussianLocaleWords(locales) +
                                                " \"$0\" rescue " + args + " PROG.RAW",
                                      TAPIREX_CLI},
                          Dir);
    };
    ProcessRun log = runRussian("-o log");
    ASSERT_EQ(log.ExitCode, 0) << log.Err;
    EXPECT_TRUE(Matches(log.Out, "(.|\n)*■ text file 1 \"PROG  \": no damage; 27 bytes at 1225 "
                                 "baud, [0-9]+\\.[0-9]{2} s to [0-9]+\\.[0-9]{2} s\n(.|\n)*"))
        << log.Out;
    ProcessRun json = runRussian("-o json --json");
    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    EXPECT_TRUE(Matches(json.Out, "(.|\n)*\"end\": [0-9]+\\.[0-9]+,(.|\n)*")) << json.Out;
}

}  // namespace
