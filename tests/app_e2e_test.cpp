// tapirex itself in tmux, driven with keys and the mouse as a person would and read back
// with capture-pane: a text and a BASIC program to tape and back, a failing step, a long
// step with its progress dialog, a resize during a step, the tall screen, the rescue and its
// tape view, and the way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry_printers.h"
#include "text/utf8.h"
#include "audio/recording_names.h"
#include "decode/decoders.h"
#include "encode/encoders.h"
#include "process_runner.h"
#include "rescue_corpus.h"
#include "russian_locale.h"
#include "test_support.h"
#include "tmux_session.h"
#include "tv/geometry.h"
#include "core/log_lines.h"

namespace {

// Two channels of samples (full scale 1) as a 16-bit PCM WAV file.
void WriteStereoWav(const std::string& path, const std::vector<float>& left,
                    const std::vector<float>& right, int rate) {
    const size_t frames = std::min(left.size(), right.size());
    std::string bytes;
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
    };
    const auto data = uint32_t(frames * 4);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(2, 2);
    put(uint32_t(rate), 4);
    put(uint32_t(rate) * 4, 4);
    put(4, 2);
    put(16, 2);
    bytes += "data";
    put(data, 4);
    for (size_t i = 0; i < frames; ++i) {
        for (float sample : {left[i], right[i]}) {
            const auto value = int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
            put(uint16_t(value), 2);
        }
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A row's characters, one per cell, padded with blanks to `width`.
std::vector<std::string> Cells(const std::string& row, size_t width = 80) {
    std::vector<std::string> cells;
    for (size_t at = 0; at < row.size();) {
        size_t next = at;
        if (!DecodeUtf8(row, next)) next = at + 1;
        cells.push_back(row.substr(at, next - at));
        at = next;
    }
    if (cells.size() < width) cells.resize(width, " ");
    return cells;
}

std::string Join(const std::vector<std::string>& cells, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to && i < cells.size(); ++i) text += cells[i];
    return text;
}

// The log lines of the decoding steps, after the bullet, for the recording `base`.RAW.
std::vector<std::string> RawRecodeLines(const std::string& base) {
    return {"Open file " + base + ".RAW for recode", "Write to " + base + ".MSR",
            "You can rename *.MSR file to *.RAW file for writing to cassette"};
}
std::vector<std::string> Phase1Lines(const std::string& base) {
    return {"Process phase 1 file " + base + ".MSR decode", "Set output file " + base + ".TX1",
            "Please wait...It's a very long operation"};
}
std::vector<std::string> Phase2Lines(const std::string& base) {
    return {"Process phase 2 file " + base + ".TX1", "Set output file " + base + ".TX2",
            "Please wait...It's a very long operation"};
}
// `kind` is "Text" or "Basic", `extension` "TXT" or "CAS".
std::vector<std::string> CasDecodeLines(const std::string& base, const std::string& tapeName,
                                        int typeByte, const std::string& kind,
                                        const std::string& extension) {
    std::vector<std::string> lines = {"Open file " + base + ".TX2 for reading",
                                      "Process CAS file create"};
    for (int i = 1; i <= 10; ++i) {
        lines.push_back("Found FileType " + std::to_string(i) + " " + std::to_string(typeByte));
    }
    lines.push_back("Found MSX " + kind + " file " + tapeName);
    lines.push_back("You can rename it");
    lines.push_back("Processing " + extension + " file create " + base + "." + extension);
    lines.push_back(extension + " file " + base + "." + extension + " create succesfully!!!");
    return lines;
}
std::vector<std::string> EncoderLines(const std::string& source, const std::string& base,
                                      const std::string& kindText, const std::string& tapeName,
                                      const std::string& hint) {
    return {"Reading file " + source,
            "Convert source to MSX tape " + kindText + " " + base + ".RAW",
            "Open this file in your Wave Editor or Player with following params:",
            "Sample rate: 44100 Hz",
            "Sample type: 16 Bit PCM",
            "Signed",
            "Byte order: Little-endian",
            "Chanels: Mono",
            "Set MSX filename to [" + tapeName + "]",
            "In PK8020/PK8010 KORVET you can read this file:",
            "LOAD \"CAS:" + tapeName + hint,
            "Sucessfully!!!"};
}

void Append(std::vector<std::string>& log, const std::vector<std::string>& lines) {
    log.insert(log.end(), lines.begin(), lines.end());
}

// tapirex in a tmux session of its own, under a shell that writes its exit status to a
// file and keeps the terminal's modes before and after.
class AppTest : public TempDirTest, protected TmuxSession {
protected:
    void TearDown() override {
        StopTmux();
        TempDirTest::TearDown();
    }

    // `locale` is the environment's locale variables, as the shell words of env.
    void Start(TPoint size = {80, 25}, const std::string& locale = "LANG=C.UTF-8") {
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
        ProcessRun started = StartTmux(
            "app", Dir, size,
            "env " + locale + " TERM=tmux-256color sh -c '\"$0\"; echo EXIT=$? > exit-status' " +
                Quote(TAPIREX_APP),
            "echo 'shell again'");
        ASSERT_EQ(started.ExitCode, 0) << started.Out;
        ASSERT_TRUE(WaitFor([&] {
            return Row(0).starts_with("  File  Decode  Window  Help") &&
                   Row(Size.Y - 1).starts_with(" Alt-X Exit  F3 Open");
        })) << Screen();
    }

    // Opens a menu of the bar and chooses an item, by mouse.
    void ClickMenu(const std::string& title, const std::string& item) {
        TPoint at = Find(title);
        ASSERT_EQ(at.Y, 0) << Screen();
        Click(at);
        ASSERT_TRUE(WaitForText(item)) << Screen();
        Click(Find(item));
        ASSERT_TRUE(WaitForNoText(item)) << Screen();
    }

    // The file dialog is up with `wildcard` in its input line; typing replaces it and
    // Enter accepts the name.
    void ChooseFileByName(const std::string& wildcard, const std::string& name) {
        ASSERT_TRUE(WaitForText("Open file")) << Screen();
        ASSERT_TRUE(WaitFor([&] {
            return InputLine().find(" " + wildcard + " ") != std::string::npos;
        })) << Screen();
        Type(name);
        ASSERT_TRUE(WaitFor([&] {
            std::string line = InputLine();
            return line.find(" " + name + " ") != std::string::npos &&
                   line.find('*') == std::string::npos;
        })) << Screen();
        Keys("Enter");
        ASSERT_TRUE(WaitForNoText("Open file")) << Screen();
    }
    // File > Open of the recording `name` (F3), then Decode > Rescue tape (Alt+D, T) until
    // `done` shows.
    void OpenAndRescue(const std::string& name, const std::string& done) {
        Keys("F3");
        ChooseFileByName(RecordingWildcard(), name);
        ASSERT_TRUE(WaitForText("Reading file")) << Screen();
        Keys("M-d");
        ASSERT_TRUE(WaitForText("Rescue tape")) << Screen();
        Keys("t");
        ASSERT_TRUE(WaitForText(done)) << Screen();
    }
    // The dialog's input line: the row with its history icon.
    std::string InputLine() const {
        for (const std::string& row : LinesOf(Screen())) {
            if (row.find("▐↓▌") != std::string::npos) return row;
        }
        return {};
    }

    int ViewRows() const { return Size.Y >= 43 ? 47 : 21; }

    // The four decoding steps of the text tape "GAME  " at `base`, each by Alt+D and its
    // item's letter; `recodeLines` are Raw recode's. Each step's lines join the log.
    void DecodeTextTapeByKeys(std::vector<std::string>& log, const std::string& base,
                              const std::vector<std::string>& recodeLines) {
        struct Step {
            const char* Key;
            std::vector<std::string> Lines;
        };
        const Step steps[] = {
            {"r", recodeLines},
            {"1", Phase1Lines(base)},
            {"2", Phase2Lines(base)},
            {"c", CasDecodeLines(base, "GAME  ", 0xEA, "Text", "TXT")},
        };
        for (const Step& step : steps) {
            Keys("M-d");
            ASSERT_TRUE(WaitForText("Raw recode")) << Screen();
            Keys(step.Key);
            Append(log, step.Lines);
            ASSERT_TRUE(LogShows(log)) << "Decode item " << step.Key << ": " << Mismatch << "\n"
                                       << Screen();
        }
    }

    // The log view read back from its rows: the lines it shows, whether every row after
    // them is blank, and whether they fill the view. A row that starts with two blanks goes
    // on the line above it, by the blank its break took, or by none where that row was cut
    // full at the edge; such a row at the top ends a line above the view.
    struct TShownLog {
        std::vector<std::string> Lines;
        bool BlankAfter = true;
        bool Full = false;
    };
    TShownLog ShownLog() const {
        std::vector<std::string> rows = LinesOf(Screen());
        TShownLog log;
        bool rowFull = false;  // the row before filled the view's width
        int used = 0;
        for (int r = 0; r < ViewRows(); ++r) {
            const size_t y = size_t(2 + r);
            std::string row = Join(Cells(y < rows.size() ? rows[y] : ""), 2, 79);
            row.erase(row.find_last_not_of(' ') + 1);
            if (used < r || row.empty()) {
                log.BlankAfter = log.BlankAfter && row.empty();
                continue;
            }
            ++used;
            if (!row.starts_with("  ")) {
                log.Lines.push_back(row);
            } else if (!log.Lines.empty()) {
                if (!rowFull) log.Lines.back() += ' ';
                log.Lines.back().append(row, 2);
            }
            rowFull = Cells(row, 0).size() == 77;
        }
        log.Full = used == ViewRows();
        return log;
    }

    // What the log view shows differs from the newest `lines` (given after the bullet),
    // standing from its first row: the first difference, or an empty text. Rows below the
    // last line are blank, so nothing else (a progress dialog) covers the view.
    std::string LogMismatch(const std::vector<std::string>& lines) const {
        const TShownLog log = ShownLog();
        if (!log.BlankAfter) return "a row below the log's last line is not blank";
        if (log.Lines.size() > lines.size()) return "more lines than expected";
        if (log.Lines.size() < lines.size() && !log.Full) return "lines missing from the view";
        const size_t first = lines.size() - log.Lines.size();
        for (size_t i = 0; i < log.Lines.size(); ++i) {
            std::string expected = "■ " + lines[first + i];
            expected.erase(expected.find_last_not_of(' ') + 1);  // blanks at the end do not show
            if (log.Lines[i] != expected) {
                return "line " + std::to_string(i) + " shows \"" + log.Lines[i] +
                       "\", expected \"" + expected + "\"";
            }
        }
        return {};
    }
    bool LogShows(const std::vector<std::string>& lines) {
        return WaitFor([&] {
            Mismatch = LogMismatch(lines);
            return Mismatch.empty();
        });
    }

    // The log window fills the desktop: its active frame from row 1 with the title and
    // the scroll bar on the right; on the 25-row screen its bottom line above the status
    // line, on the tall screen (49 rows of window, 48 of desktop) no bottom line at all.
    void ExpectLogWindow(const std::string& fileName) {
        std::vector<std::string> rows = LinesOf(Screen());
        ASSERT_EQ(rows.size(), size_t(Size.Y)) << Screen();
        std::vector<std::string> top = Cells(rows[1]);
        EXPECT_EQ(top[0] + top[1] + top[2] + top[3] + top[4], "╔═[■]") << rows[1];
        EXPECT_EQ(top[79], "╗") << rows[1];
        EXPECT_NE(rows[1].find(" Reading file " + fileName + " "), std::string::npos) << rows[1];
        EXPECT_EQ(Cells(rows[2])[79], "▲");
        int lastViewRow = 1 + ViewRows();
        EXPECT_EQ(Cells(rows[size_t(lastViewRow)])[0], "║");
        EXPECT_EQ(Cells(rows[size_t(lastViewRow)])[79], "▼");
        if (Size.Y >= 43) {
            EXPECT_EQ(lastViewRow, Size.Y - 2);
            EXPECT_EQ(Screen().find("╚"), std::string::npos) << Screen();
        } else {
            std::vector<std::string> bottom = Cells(rows[size_t(lastViewRow + 1)]);
            EXPECT_EQ(bottom[0], "╚") << Screen();
            EXPECT_EQ(bottom[79], "╝") << Screen();
        }
        EXPECT_TRUE(rows[size_t(Size.Y - 1)].starts_with(" Alt-X Exit  F3 Open")) << Screen();
    }

    // The program has ended with status 0, and the terminal is as it was before: the
    // normal screen with only what the shell wrote, the modes put back.
    void ExpectCleanExit() {
        ASSERT_TRUE(WaitFor([&] { return ReadFileText(Path("exit-status")) == "EXIT=0\n"; }))
            << ReadFileText(Path("exit-status")) << Screen();
        ASSERT_TRUE(WaitFor([&] { return Row(0) == "shell again"; })) << Screen();
        std::string screen = Screen();
        EXPECT_EQ(screen.find_first_not_of("\n", screen.find('\n')), std::string::npos)
            << screen;
        ExpectTerminalRestored();
    }

    std::string Mismatch;  // of the last LogShows
};

// A text to tape and back, in the usual and in the tall terminal (its rows the parameter),
// by keyboard: File > New with the name typed, then File > Open (F3) of the recording and
// the four decoding steps.
class AppTextTapeTest : public AppTest, public ::testing::WithParamInterface<int> {};

TEST_P(AppTextTapeTest, TextToTapeAndBack) {
    Start({80, GetParam()});
    const std::string text = "10 PRINT \"HELLO\"\r\n20 GOTO 10\r\n";
    WriteFileText(Path("GAME.TXT"), text);
    fs::create_directory(Path("source"));
    fs::copy_file(Path("GAME.TXT"), Path("source/GAME.TXT"));
    const std::string base = Path("GAME");

    Keys("M-f");
    ASSERT_TRUE(WaitForText("Save as...")) << Screen();
    Keys("n");
    ChooseFileByName("*.*", "GAME.TXT");
    std::vector<std::string> log =
        EncoderLines(base + ".TXT", base, "textfile", "GAME  ", "\",A");
    ASSERT_TRUE(LogShows(log)) << Mismatch << "\n" << Screen();
    ExpectLogWindow(base + ".TXT");
    // Up to 256 bytes of text make one data block.
    EXPECT_EQ(fs::file_size(Path("GAME.RAW")), 1038486u);
    // Decoding writes GAME.TXT again, beside the recording.
    fs::remove(Path("GAME.TXT"));

    Keys("F3");
    ChooseFileByName(RecordingWildcard(), "GAME.RAW");
    log = {"Reading file " + base + ".RAW"};
    ASSERT_TRUE(LogShows(log)) << Mismatch << "\n" << Screen();
    ExpectLogWindow(base + ".RAW");

    ASSERT_NO_FATAL_FAILURE(DecodeTextTapeByKeys(log, base, RawRecodeLines(base)));
    ExpectLogWindow(base + ".RAW");
    // The squared signal of a clean recording is the recording.
    EXPECT_EQ(ReadFileText(Path("GAME.MSR")), ReadFileText(Path("GAME.RAW")));
    EXPECT_GT(fs::file_size(Path("GAME.TX1")), 0u);
    EXPECT_GT(fs::file_size(Path("GAME.TX2")), 0u);
    EXPECT_EQ(ReadFileText(Path("GAME.TXT")), text);

    Keys("M-x");
    ExpectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Sizes, AppTextTapeTest,
                         ::testing::Values(25, 50),
                         [](const auto& info) { return "Rows" + std::to_string(info.param); });

// A tokenized BASIC program to tape and back, ending with its listing, by mouse: the menus,
// the status line's F3 and double clicks in the file dialog's list.
TEST_F(AppTest, BasicProgramToTapeAndBackWithItsListing) {
    Start();
    // 10 PRINT A / 20 END, the line links as a running machine would have them.
    const std::vector<uint8_t> image = {0x0A, 0x80, 0x0A, 0x00, 0x91, 0x20, 0x41, 0x00,
                                        0x10, 0x80, 0x14, 0x00, 0x81, 0x00, 0x00, 0x00};
    WriteFileBytes(Path("PROG.CAS"), image);
    const std::string base = Path("PROG");

    ClickMenu("File", "New");
    ASSERT_TRUE(WaitForText("Open file")) << Screen();
    DoubleClick(Find("PROG.CAS"));
    std::vector<std::string> log = EncoderLines(base + ".CAS", base, "BASIC file", "PROG  ", "\"");
    ASSERT_TRUE(LogShows(log)) << Mismatch << "\n" << Screen();
    // 565632 + 269310 + 792 * (16 + 3): the image and three zero bytes in one data block.
    EXPECT_EQ(fs::file_size(Path("PROG.RAW")), 849990u);
    fs::remove(Path("PROG.CAS"));

    Click(Find("F3 Open"));
    ASSERT_TRUE(WaitForText("Open file")) << Screen();
    ASSERT_NE(InputLine().find(std::string(" ") + RecordingWildcard() + " "), std::string::npos) << Screen();
    DoubleClick(Find("PROG.RAW"));
    log = {"Reading file " + base + ".RAW"};
    ASSERT_TRUE(LogShows(log)) << Mismatch << "\n" << Screen();

    struct Step {
        const char* Item;
        std::vector<std::string> Lines;
    };
    std::vector<std::string> basLines = {"Open file " + base + ".CAS for reading",
                                         "Processing BAS file create " + base + ".BAS",
                                         "BAS file " + base + ".BAS create succesfully!!!"};
    const Step steps[] = {
        {"Raw recode", RawRecodeLines(base)},
        {"Phase 1 decode", Phase1Lines(base)},
        {"Phase 2 decode", Phase2Lines(base)},
        {"CAS/TXT/BIN decode", CasDecodeLines(base, "PROG  ", 0xD3, "Basic", "CAS")},
        {"BAS decode", basLines},
    };
    for (const Step& step : steps) {
        ClickMenu("Decode", step.Item);
        Append(log, step.Lines);
        ASSERT_TRUE(LogShows(log)) << step.Item << ": " << Mismatch << "\n" << Screen();
    }
    ExpectLogWindow(base + ".RAW");
    std::vector<uint8_t> extracted = image;
    extracted.insert(extracted.end(), 3, 0x00);
    EXPECT_EQ(ReadFileBytes(Path("PROG.CAS")), extracted);
    EXPECT_EQ(ReadFileText(Path("PROG.BAS")), "10 PRINT A\r\n20 END\r\n");

    Keys("M-x");
    ExpectCleanExit();
}

// The terminal shrinks to a few cells and grows again, with the log window open and then with
// the file dialog open over it: back at its size the screen is as it was, every frame whole.
TEST_F(AppTest, TinyTerminalsAndBackLeaveTheScreenAsItWas) {
    Start();
    Keys("F3");
    ChooseFileByName(RecordingWildcard(), "GAME.RAW");
    ASSERT_TRUE(LogShows({"Reading file " + Path("GAME.RAW")})) << Mismatch << "\n" << Screen();
    const std::string withLog = Screen();
    // Sizes and what row 1 shows once the program has drawn there: the log window's 80
    // columns, as a fresh start there makes it, of which 10 show; on two rows the status
    // line, with no item that fits. At 1x1 nothing tells.
    const std::pair<TPoint, std::string> tiny[] = {
        {{10, 3}, "╔═[■]═════"}, {{2, 2}, ""}, {{1, 1}, "?"}};
    auto resize = [&](TPoint size) {
        Tmux({"resize-window", "-x", std::to_string(size.X), "-y", std::to_string(size.Y)});
    };
    for (const auto& [size, shown] : tiny) {
        SCOPED_TRACE(testing::Message() << size.X << "x" << size.Y);
        resize(size);
        if (shown == "?") {
            std::this_thread::sleep_for(200ms);
        } else {
            EXPECT_TRUE(WaitFor([&, &shown = shown] { return Row(1) == shown; })) << Screen();
        }
        resize({80, 25});
        EXPECT_TRUE(WaitFor([&] { return Screen() == withLog; })) << Screen();
    }
    ExpectLogWindow(Path("GAME.RAW"));

    // The file dialog keeps its size on a small terminal and shows its top left corner.
    Keys("F3");
    ASSERT_TRUE(WaitForText("Open file")) << Screen();
    const std::string withDialog = Screen();
    resize({40, 12});
    ASSERT_TRUE(WaitFor([&] { return Row(11).starts_with(" Alt-X Exit  F3 Open"); })) << Screen();
    EXPECT_TRUE(Row(1).starts_with("╔═[■]")) << Screen();
    EXPECT_TRUE(Row(4).starts_with("║   *.RAW")) << Screen();
    resize({80, 25});
    EXPECT_TRUE(WaitFor([&] { return Screen() == withDialog; })) << Screen();
    Keys("Escape");
    ASSERT_TRUE(WaitFor([&] { return Screen() == withLog; })) << Screen();
    Keys("M-x");
    ExpectCleanExit();
}

// Resized through several sizes, the log window ends as a fresh start at the last size
// makes it: 80 columns, and 23 rows or, on a tall screen, the desktop's rows and one more.
TEST_F(AppTest, AfterResizesTheLogWindowIsAsAFreshStartMakesIt) {
    const std::vector<std::vector<TPoint>> runs = {
        {{100, 35}, {80, 25}, {120, 45}},
        {{120, 45}, {80, 25}, {100, 35}},
        {{80, 25}, {120, 45}, {80, 50}},
    };
    auto openLog = [&] {
        Keys("F3");
        ChooseFileByName(RecordingWildcard(), "GAME.RAW");
        ASSERT_TRUE(WaitForText("■ Reading file " + Path("GAME.RAW"))) << Screen();
    };
    for (const std::vector<TPoint>& sizes : runs) {
        const TPoint last = sizes.back();
        SCOPED_TRACE(testing::Message() << "from " << sizes.front().X << "x" << sizes.front().Y
                                        << " to " << last.X << "x" << last.Y);
        Start(last);
        ASSERT_NO_FATAL_FAILURE(openLog());
        const std::string fresh = Screen();
        StopTmux();

        Start(sizes.front());
        ASSERT_NO_FATAL_FAILURE(openLog());
        for (size_t i = 1; i < sizes.size(); ++i) {
            Tmux({"resize-window", "-x", std::to_string(sizes[i].X), "-y",
                  std::to_string(sizes[i].Y)});
            const int statusRow = sizes[i].Y - 1;
            ASSERT_TRUE(WaitFor([&] { return Row(statusRow).starts_with(" Alt-X Exit"); }))
                << Screen();
        }
        EXPECT_TRUE(WaitFor([&] { return Screen() == fresh; })) << Screen() << "\n" << fresh;
        StopTmux();
    }
}

// Under the Russian locale of the Korvet's users the log's numbers keep their point, as
// the command line prints them, and a failure's reason stays in the program's words.
TEST_F(AppTest, NumbersReadAsInTheCommandLineUnderARussianLocale) {
    const std::string locales = MakeRussianLocale(Dir);
    if (locales.empty()) GTEST_SKIP() << "localedef cannot make ru_RU.UTF-8 here";
    WriteFileText(Path("PROG.BAS"), "10 PRINT \"HI\"\r\n20 GOTO 10\r\n");
    ASSERT_EQ(RunProcess(TAPIREX_CLI, {"encode", "PROG.BAS"}, Dir).ExitCode, 0);
    ProcessRun cli = RunProcess(TAPIREX_CLI, {"rescue", "-o", "cli", "PROG.RAW"}, Dir);
    ASSERT_EQ(cli.ExitCode, 0) << cli.Err;
    std::string fileLine;
    for (const std::string& line : LinesOf(cli.Out)) {
        if (line.starts_with("■ text file 1 ")) fileLine = line;
    }
    ASSERT_NE(fileLine.find(" s to "), std::string::npos) << cli.Out;

    Start({80, 25}, RussianLocaleWords(locales));
    OpenAndRescue("PROG.RAW", "Rescued 1 file from " + Path("PROG.RAW"));
    EXPECT_NE(Screen().find(fileLine), std::string::npos) << fileLine << "\n" << Screen();
    EXPECT_EQ(Screen().find(","), Screen().find(", ")) << Screen();
    // The program's letters still draw: the locale's character type is taken.
    EXPECT_NE(Screen().find("╔═[■]"), std::string::npos) << Screen();
    Keys("F3");
    ChooseFileByName(RecordingWildcard(), "NONE.RAW");
    Keys("M-d");
    ASSERT_TRUE(WaitForText("Raw recode")) << Screen();
    Keys("r");
    EXPECT_TRUE(WaitForText("No such file or directory")) << Screen();
    Keys("M-x");
    ExpectCleanExit();
}

// A recording as a sound card gives it, a 24-bit stereo WAV at 48 kHz with the tape on the
// left, opened from the dialog's list and decoded by keys: Raw recode names the format and
// the channel it took.
TEST_F(AppTest, AWavRecordingOpensAndDecodes) {
    if (RunProcess("sox", {"--version"}).ExitCode != 0) GTEST_SKIP() << "sox is not installed";
    const std::string text = "10 PRINT \"HELLO\"\r\n20 GOTO 10\r\n";
    WriteFileText(Path("GAME.TXT"), text);
    StepNames names;
    RecordingReport report;
    ASSERT_TRUE(EncodeTextFile(Path("GAME.TXT"), names, report));
    ProcessRun sox = RunProcess("sox", {"-R", "-D", "-t", "raw", "-r", "44100", "-e", "signed",
                                        "-b", "16", "-c", "1", "GAME.RAW", "-b", "24", "-r",
                                        "48000", "-c", "2", "GAME.wav", "remix", "1", "0"},
                                Dir);
    ASSERT_EQ(sox.ExitCode, 0) << sox.Err;
    // The lines of Raw recode as the step writes them, to find them on the screen.
    const std::string base = Path("GAME");
    names = {};
    names.FileName = base + ".wav";
    report = {};
    ASSERT_TRUE(RawRecode(names, report));
    std::vector<std::string> recodeLines;
    for (const std::string& line : report.Lines()) {
        recodeLines.push_back(line.substr(kBulletPrefix.size()));
    }
    ASSERT_EQ(recodeLines.size(), 5u);
    EXPECT_EQ(recodeLines[2], "Reading WAV, 48000 Hz, 24 bit, 2 channels");
    EXPECT_TRUE(recodeLines[3].starts_with("Channel: left, the stronger tape signal"));
    for (const char* made : {"GAME.TXT", "GAME.RAW", "GAME.MSR"}) fs::remove(Path(made));

    Start();
    Keys("F3");
    ASSERT_TRUE(WaitForText("Open file")) << Screen();
    ASSERT_NE(InputLine().find(std::string(" ") + RecordingWildcard() + " "), std::string::npos)
        << Screen();
    DoubleClick(Find("GAME.wav"));
    std::vector<std::string> log = {"Reading file " + base + ".wav"};
    ASSERT_TRUE(LogShows(log)) << Mismatch << "\n" << Screen();
    ASSERT_NO_FATAL_FAILURE(DecodeTextTapeByKeys(log, base, recodeLines));
    ExpectLogWindow(base + ".wav");
    EXPECT_EQ(ReadFileText(Path("GAME.TXT")), text);

    Keys("M-x");
    ExpectCleanExit();
}

// libmpg123 prints a line for each damage it meets in an MP3; on the program's screen there is
// only the step's one warning of it.
TEST_F(AppTest, ADamagedMp3LeavesTheScreenToTheLog) {
    if (RunProcess("sox", {"--version"}).ExitCode != 0) GTEST_SKIP() << "sox is not installed";
    WriteFileText(Path("GAME.COM"), std::string(2000, 'g'));
    StepNames names;
    RecordingReport report;
    ASSERT_TRUE(EncodeBinaryFile(Path("GAME.COM"), names, report));
    ProcessRun sox = RunProcess("sox", {"-R", "-D", "-t", "raw", "-r", "44100", "-e", "signed",
                                        "-b", "16", "-c", "1", "GAME.RAW", "GAME.mp3"},
                                Dir);
    ASSERT_EQ(sox.ExitCode, 0) << sox.Err;
    std::string mp3 = ReadFileText(Path("GAME.mp3"));
    for (size_t i = 0; i < 3000; ++i) mp3[mp3.size() / 3 + i] = char((i * 37 + 11) % 256);
    WriteFileText(Path("BAD.mp3"), mp3);
    const std::string base = Path("BAD");
    names = {};
    names.FileName = base + ".mp3";
    report = {};
    ASSERT_TRUE(RawRecode(names, report));
    std::vector<std::string> log = {"Reading file " + base + ".mp3"};
    for (const std::string& line : report.Lines()) log.push_back(line.substr(kBulletPrefix.size()));
    ASSERT_EQ(log.size(), 7u);
    EXPECT_TRUE(log[5].starts_with("The MPEG decoder reported ")) << log[5];
    fs::remove(Path("BAD.MSR"));

    Start();
    Keys("F3");
    ChooseFileByName(RecordingWildcard(), "BAD.mp3");
    Keys("M-d");
    ASSERT_TRUE(WaitForText("Raw recode")) << Screen();
    Keys("r");
    ASSERT_TRUE(LogShows(log)) << Mismatch << "\n" << Screen();
    for (const char* printed : {"libmpg123", "Note:", "resync..."}) {
        EXPECT_EQ(Screen().find(printed), std::string::npos) << Screen();
    }
    EXPECT_TRUE(fs::exists(Path("BAD.MSR")));
    Keys("M-x");
    ExpectCleanExit();
}

// A step that fails says so in a light red line; the program goes on and its menus work.
TEST_F(AppTest, FailedStepShowsRedLineAndProgramGoesOn) {
    Start();
    const std::string base = Path("NOPE");
    Keys("F3");
    ChooseFileByName(RecordingWildcard(), "NOPE.RAW");
    std::vector<std::string> log = {"Reading file " + base + ".RAW"};
    const std::string failure = "Cannot open " + base + ".RAW: No such file or directory";
    Keys("M-d");
    ASSERT_TRUE(WaitForText("Raw recode")) << Screen();
    Keys("r");
    std::vector<std::string> shown = log;
    shown.push_back(failure);
    ASSERT_TRUE(LogShows(shown)) << Mismatch << "\n" << Screen();
    EXPECT_FALSE(fs::exists(Path("NOPE.MSR")));

    // The failure line is light red on the log's blue, square and text; the others bright
    // white.
    for (int x : {2, 4}) {
        TShownCell failed = CellAt({x, 3});
        EXPECT_EQ(failed.Fg, TerminalColor(12)) << "column " << x;
        EXPECT_EQ(failed.Bg, TerminalColor(1)) << "column " << x;
        TShownCell written = CellAt({x, 2});
        EXPECT_EQ(written.Fg, TerminalColor(15)) << "column " << x;
        EXPECT_EQ(written.Bg, TerminalColor(1)) << "column " << x;
    }

    // The menus still work: the step again, the About box, and File > Exit.
    ClickMenu("Decode", "Raw recode");
    Append(shown, {failure});
    ASSERT_TRUE(LogShows(shown)) << Mismatch << "\n" << Screen();
    EXPECT_EQ(CellAt({2, 4}).Fg, TerminalColor(12));
    ClickMenu("Help", "About...");
    ASSERT_TRUE(WaitForText("Tapirex v2.0")) << Screen();
    Keys("Enter");
    ASSERT_TRUE(WaitForNoText("Tapirex v2.0")) << Screen();
    ASSERT_TRUE(LogShows(shown)) << Mismatch << "\n" << Screen();
    ClickMenu("File", "Exit");
    ExpectCleanExit();
}

// A long step shows its progress dialog while it works, centred on the tall desktop
// (48 rows below the menu bar), the bar filling from the left; at its end the dialog is gone.
TEST_F(AppTest, LongStepShowsProgressOnTallScreen) {
    Start({80, 50});
    // Silence, as a sparse file: long to read, nothing to write.
    { std::ofstream create(Path("LONG.MSR")); }
    fs::resize_file(Path("LONG.MSR"), uintmax_t(512) << 20);
    const std::string base = Path("LONG");
    Keys("F3");
    ChooseFileByName(RecordingWildcard(), "LONG.RAW");
    std::vector<std::string> log = {"Reading file " + base + ".RAW"};
    ASSERT_TRUE(LogShows(log)) << Mismatch << "\n" << Screen();
    ExpectLogWindow(base + ".RAW");

    Keys("M-d");
    ASSERT_TRUE(WaitForText("Raw recode")) << Screen();
    Keys("1");
    Append(log, Phase1Lines(base));
    log.push_back(base + ".MSR holds no tape signal");  // silence, told when it is read
    bool sawDialog = false;
    std::vector<int> fills;
    std::string badDialog;
    bool done = WaitFor(
        [&] {
            std::vector<std::string> rows = LinesOf(Screen());
            if (rows.size() < 30) return false;
            // 40 x 9 in the middle of rows 1 to 48: rows 20 to 28, columns 20 to 59.
            std::vector<std::string> top = Cells(rows[20]);
            if (top[20] == "╔" && top[59] == "╗") {
                sawDialog = true;
                std::string caption = Join(Cells(rows[22]), 22, 58);
                std::vector<std::string> bar = Cells(rows[24]);
                int fill = 0;
                while (fill < 36 && bar[size_t(22 + fill)] == "█") ++fill;
                bool rest = std::all_of(bar.begin() + 22 + fill, bar.begin() + 58,
                                        [](const std::string& cell) { return cell == "▒"; });
                if (caption != "           Phase 1 decode           " || !rest ||
                    rows[26].find("Cancel") == std::string::npos) {
                    badDialog = rows[20] + "\n" + rows[22] + "\n" + rows[24] + "\n" + rows[26];
                }
                if (fills.empty() || fills.back() != fill) fills.push_back(fill);
                return false;
            }
            return LogMismatch(log).empty();
        },
        30s);
    ASSERT_TRUE(done) << LogMismatch(log) << "\n" << Screen();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(badDialog, "");
    // It was seen on its way, neither empty nor full; it only grows.
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](int f) { return f > 0 && f < 36; }))
        << ::testing::PrintToString(fills);
    EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end())) << ::testing::PrintToString(fills);
    ExpectLogWindow(base + ".RAW");
    EXPECT_TRUE(fs::exists(Path("LONG.TX1")));

    Keys("M-x");
    ExpectCleanExit();
}

// The terminal changes size while a step runs: the screen is laid out for the new size at
// once, the progress dialog centred on the new desktop, while the step goes on. A key
// pressed meanwhile waits for the step's end.
TEST_F(AppTest, ResizeDuringAStepIsTakenAtOnce) {
    Start();
    { std::ofstream create(Path("LONG.MSR")); }
    fs::resize_file(Path("LONG.MSR"), uintmax_t(1) << 30);
    Keys("F3");
    ChooseFileByName(RecordingWildcard(), "LONG.RAW");
    ASSERT_TRUE(WaitForText("Reading file")) << Screen();
    Keys("M-d");
    ASSERT_TRUE(WaitForText("Raw recode")) << Screen();
    Keys("1");
    // 40 x 9 in the middle of the desktop, rows 1 to `rows` - 2.
    auto dialogAt = [&](TPoint size) {
        std::vector<std::string> rows = LinesOf(Screen());
        const size_t top = size_t(1 + (size.Y - 2 - 9) / 2), left = size_t((size.X - 40) / 2);
        if (rows.size() != size_t(size.Y)) return false;
        std::vector<std::string> frame = Cells(rows[top], size_t(size.X));
        return frame[left] == "╔" && frame[left + 39] == "╗" &&
               Join(Cells(rows[top + 2], size_t(size.X)), left + 2, left + 38) ==
                   "           Phase 1 decode           " &&
               rows[size_t(size.Y - 1)].starts_with(" Alt-X Exit  F3 Open") &&
               rows[0].starts_with("  File  Decode  Window  Help");
    };
    ASSERT_TRUE(WaitFor([&] { return dialogAt({80, 25}); })) << Screen();
    Keys("F1");
    Tmux({"resize-window", "-x", "100", "-y", "30"});
    EXPECT_TRUE(WaitFor([&] { return dialogAt({100, 30}); }, 3s)) << Screen();
    EXPECT_EQ(Screen().find("Tapirex v2.0"), std::string::npos) << "F1 during the step";

    // The step ends, then F1 shows the About box.
    ASSERT_TRUE(WaitFor([&] { return Screen().find("Tapirex v2.0") != std::string::npos; }, 30s))
        << Screen();
    EXPECT_NE(Screen().find("Please wait...It's a very long operation"), std::string::npos);
    Keys("Enter");
    ASSERT_TRUE(WaitForNoText("Tapirex v2.0")) << Screen();
    EXPECT_TRUE(fs::exists(Path("LONG.TX1")));
    Keys("M-x");
    // The shell's screen was reflowed by the resize: only the status and the modes count.
    ASSERT_TRUE(WaitFor([&] { return ReadFileText(Path("exit-status")) == "EXIT=0\n"; }))
        << ReadFileText(Path("exit-status")) << Screen();
    ExpectTerminalRestored();
}

// Window > View file shows a file in code page 866 in a window of its own, which scrolls by
// keys and the wheel and closes as any window does.
TEST_F(AppTest, ViewFileShowsTheTextAndScrolls) {
    std::string text = "\x8F\xE0\xA8\xA2\xA5\xE2, \x8C\x91\x95!\r\n";
    for (int i = 2; i <= 60; ++i) text += "line " + std::to_string(i) + "\r\n";
    WriteFileText(Path("NOTES.TXT"), text);
    Start();
    Keys("M-w");
    ASSERT_TRUE(WaitForText("View file...")) << Screen();
    Keys("v");
    ASSERT_TRUE(WaitForText(" View file ")) << Screen();
    Type("NOTES.TXT");
    Keys("Enter");
    ASSERT_TRUE(WaitForText("Привет, МСХ!")) << Screen();
    EXPECT_EQ(Row(2).substr(0, Row(2).find("Привет")), "║") << Screen();
    EXPECT_NE(Row(1).find(" " + Path("NOTES.TXT") + " "), std::string::npos) << Row(1);
    EXPECT_TRUE(Row(22).starts_with("║line 21")) << Screen();
    Keys("PageDown");
    ASSERT_TRUE(WaitFor([&] { return Row(2).starts_with("║line 21"); })) << Screen();
    Mouse(65, Find("line 30"), true);  // the wheel down
    ASSERT_TRUE(WaitFor([&] { return !Row(2).starts_with("║line 21"); })) << Screen();
    Keys("C-PageUp");
    ASSERT_TRUE(WaitForText("Привет")) << Screen();
    Keys("M-F3");
    ASSERT_TRUE(WaitForNoText("Привет")) << Screen();
    Keys("M-x");
    ExpectCleanExit();
}

// Decode > Rescue tape on a recording of a BASIC program: the files in the log, then a double
// click on the line that names them shows the listing in the viewer.
TEST_F(AppTest, RescueTapeAndItsListingInTheViewer) {
    WriteFileText(Path("PROG.BAS"), "10 PRINT \"\x8F\xE0\xA8\xA2\xA5\xE2\"\r\n20 GOTO 10\r\n");
    ASSERT_EQ(RunProcess(TAPIREX_CLI, {"encode", "PROG.BAS"}, Dir).ExitCode, 0);
    Start();
    OpenAndRescue("PROG.RAW", "Rescued 1 file from " + Path("PROG.RAW") + ", none damaged");
    EXPECT_NE(Screen().find("■ text file 1 \"PROG  \": no damage; 31 bytes at 1225 baud"),
              std::string::npos)
        << Screen();
    DoubleClick(Find("Wrote 01-PROG.TXT"));
    ASSERT_TRUE(WaitForText("10 PRINT \"Привет\"")) << Screen();
    EXPECT_NE(Row(1).find(" " + Path("PROG.RAW.files/01-PROG.TXT") + " "), std::string::npos)
        << Row(1);
    EXPECT_TRUE(Row(3).starts_with("║20 GOTO 10")) << Screen();
    Keys("M-F3");
    ASSERT_TRUE(WaitForText("Rescued 1 file")) << Screen();
    EXPECT_EQ(ReadFileText(Path("PROG.RAW.files/01-PROG.TXT")), ReadFileText(Path("PROG.BAS")));
    Keys("M-x");
    ExpectCleanExit();
}

// A text file of forty lines with a hole of 10 ms in its 100th frame, written to `path`;
// the hole's time.
double WriteNotesWithAHole(const std::string& path, rescue_corpus::Recording& recording) {
    using namespace rescue_corpus;
    Bytes text;
    for (int i = 0; i < 40; ++i) {
        for (char c : "line " + std::to_string(i) + " of the notes\r\n") text.push_back(uint8_t(c));
    }
    recording = Synthesize(FileBlocks(cassette::kTypeText, "NOTES", TextDataBlocks(text)));
    const double hole = recording.Frames[1][100].Start;
    CutHole(recording, hole, 0.01);
    WriteRaw(path, recording.Samples);
    return hole;
}

// The cells of the screen's rows that `counted` holds.
int CellsOnScreen(const std::string& screen, bool (*counted)(const std::string& cell)) {
    int count = 0;
    for (const std::string& row : LinesOf(screen)) {
        for (const std::string& cell : Cells(row)) count += counted(cell);
    }
    return count;
}

// U+2801..U+28FF: a Braille cell with dots set.
bool BrailleDots(const std::string& cell) {
    return cell.size() == 3 && cell[0] == '\xE2' && (cell[1] & 0xFC) == 0xA0 && cell != "\u2800";
}

// A recording with a hole rescued, then Tape view from the log (Ctrl+T): the level along the
// recording over the view's whole width, the damaged spot in red at its time, Tab to it, and
// Enter shows its frame in Braille dots with its cells; Esc goes back. Ctrl+T from the log
// again brings the same view to the front, and Alt+F3 closes it, the only one.
TEST_F(AppTest, TapeViewOfARecordingWithAHole) {
    using namespace rescue_corpus;
    Recording recording;
    const double hole = WriteNotesWithAHole(Path("HOLE.RAW"), recording);
    Start();
    OpenAndRescue("HOLE.RAW", "1 of them damaged");
    ASSERT_TRUE(WaitForText("Ctrl-T Tape view")) << Screen();
    Keys("C-t");
    ASSERT_TRUE(WaitForText("Tape view: " + Path("HOLE.RAW"))) << Screen();

    // The leader of the header is loud: the strip's rows are full blocks there; the gaps
    // between the blocks are empty.
    EXPECT_TRUE(Row(5).starts_with("║██")) << Screen();
    EXPECT_NE(Row(5).find("██  "), std::string::npos) << Screen();
    EXPECT_TRUE(Row(5).ends_with("█║")) << Screen();  // the strip reaches the view's edge
    EXPECT_TRUE(Row(7).starts_with("║1 NOTES")) << Screen();
    // The hole's spot: a red mark in the column of its time.
    const TPoint mark = Find("▲");
    ASSERT_EQ(mark.Y, 8) << Screen();
    const double columnSeconds = double(recording.Samples.size()) / recording.Rate / 78;
    EXPECT_NEAR(mark.X - 1, hole / columnSeconds, 1) << Screen();
    EXPECT_EQ(CellAt(mark).Fg, TerminalColor(0x0C)) << Screen(true);

    Keys("Tab");
    ASSERT_TRUE(WaitForText("Damage 1 of 1 at")) << Screen();
    Keys("Enter");
    // "Read as 8Eh ...", or "Frame 1 of 2, byte 100 at ... s: read as 8Eh ..." in a spot of
    // several frames.
    ASSERT_TRUE(WaitForText("ead as ")) << Screen();
    EXPECT_TRUE(Row(2).starts_with("║text file 1 \"NOTES \", byte")) << Screen();
    EXPECT_GT(CellsOnScreen(Screen(), BrailleDots), 20) << Screen();
    const TPoint start = Find("S  │");
    EXPECT_GT(start.Y, 10) << Screen();
    EXPECT_NE(Row(start.Y).find("stop"), std::string::npos) << Screen();
    Keys("Escape");
    ASSERT_TRUE(WaitForNoText("ead as ")) << Screen();
    EXPECT_TRUE(WaitForText("Damage 1 of 1 at")) << Screen();
    Keys("F6");
    ASSERT_TRUE(WaitForNoText("Damage 1 of 1 at")) << Screen();
    Keys("C-t");
    ASSERT_TRUE(WaitForText("Damage 1 of 1 at")) << Screen();  // the same view, as it was
    Keys("M-F3");
    ASSERT_TRUE(WaitForNoText("Tape view: ")) << Screen();
    EXPECT_TRUE(WaitForText("1 of them damaged")) << Screen();
    Keys("M-x");
    ExpectCleanExit();
}

// TAPIREX_ZOOM=blocks draws the frame in half blocks, as on a classic Windows console, with
// the same cells under it; "braille" in any case keeps the dots.
TEST_F(AppTest, TapirexZoomChoosesTheFramesCharacters) {
    struct Case {
        std::string Zoom;
        bool Blocks;
    };
    for (const Case& c : {Case{"blocks", true}, Case{"BRAILLE", false}}) {
        SCOPED_TRACE(c.Zoom);
        // A recording of its own each time: the rescue's folder of the last one stays.
        rescue_corpus::Recording recording;
        WriteNotesWithAHole(Path(c.Zoom + ".RAW"), recording);
        Start({80, 25}, "LANG=C.UTF-8 TAPIREX_ZOOM=" + c.Zoom);
        OpenAndRescue(c.Zoom + ".RAW", "1 of them damaged");
        Keys("C-t");
        ASSERT_TRUE(WaitForText("Tape view: ")) << Screen();
        Keys("Tab");
        ASSERT_TRUE(WaitForText("Damage 1 of 1 at")) << Screen();
        Keys("Enter");
        ASSERT_TRUE(WaitForText("ead as ")) << Screen();
        const int halves = CellsOnScreen(Screen(), [](const std::string& cell) {
            return cell == "\u2580" || cell == "\u2584";
        });
        const int dots = CellsOnScreen(Screen(), BrailleDots);
        EXPECT_EQ(halves > 20, c.Blocks) << Screen();
        EXPECT_EQ(dots > 20, !c.Blocks) << Screen();
        EXPECT_GT(Find("S  │").Y, 10) << Screen();
        Keys("M-x");
        ExpectCleanExit();
        StopTmux();
    }
}

// A stereo recording whose left channel has a hole and whose right one is sound: the view
// opens on the left take with the mended frames marked in green at the hole, and T shows the
// right take with the file it read, not "No file was found on this take".
TEST_F(AppTest, TapeViewOfAStereoRecordingShowsEachTakesFilesAndWhatWasMended) {
    using namespace rescue_corpus;
    Bytes text;
    for (int i = 0; i < 40; ++i) {
        for (char c : "line " + std::to_string(i) + " of the notes\r\n") text.push_back(uint8_t(c));
    }
    const Recording sound =
        Synthesize(FileBlocks(cassette::kTypeText, "NOTES", TextDataBlocks(text)));
    Recording holed = sound;
    const double hole = sound.Frames[1][100].Start;
    CutHole(holed, hole, 0.01);
    WriteStereoWav(Path("AB.wav"), holed.Samples, sound.Samples, int(sound.Rate));
    Start();
    OpenAndRescue("AB.wav", "mended from");
    Keys("C-t");
    ASSERT_TRUE(WaitForText("Tape view: " + Path("AB.wav") + ", left")) << Screen();
    EXPECT_TRUE(Row(7).starts_with("║1 NOTES")) << Screen();
    const TPoint mark = Find("△");
    ASSERT_EQ(mark.Y, 8) << Screen();
    const double columnSeconds = double(sound.Samples.size()) / sound.Rate / 78;
    EXPECT_NEAR(mark.X - 1, hole / columnSeconds, 2) << Screen();
    EXPECT_EQ(CellAt(mark).Fg, TerminalColor(0x0A)) << Screen(true);
    EXPECT_NE(Row(9).find("▲ damaged  △ mended"), std::string::npos) << Screen();

    Keys("t");
    ASSERT_TRUE(WaitForText("Tape view: " + Path("AB.wav") + ", right")) << Screen();
    EXPECT_TRUE(Row(7).starts_with("║1 NOTES")) << Screen();
    EXPECT_EQ(Screen().find("No file was found on this take"), std::string::npos) << Screen();
    Keys("Right");
    ASSERT_TRUE(WaitForText("text file 1 \"NOTES \"")) << Screen();
    Keys("M-x");
    ExpectCleanExit();
}

}  // namespace
