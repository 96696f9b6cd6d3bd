// The tape view on the in-memory screen, over a tape made by hand: the level strip, the
// ruler, the files' spans and the damaged spots, the panel of the file under the cursor with
// its histogram, the keys and the mouse along the recording, the close look at a damaged
// frame, the takes of a stereo recording and a change of the screen's size.
#include "app/tape_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "app/converter_app.h"
#include "app/tape_strip.h"
#include "geometry_printers.h"
#include "program_script.h"
#include "tv/desktop.h"
#include "tv/memory_screen.h"

namespace {

constexpr double kCell = 1.0 / 1200;

// The signal around a frame that read 41h "A", its data bit 3 doubtful, with one cell of
// silence on either side as the decoder keeps it: sines of 2400 Hz for a 1 and 1200 Hz for
// a 0, sampled at 48 kHz.
std::shared_ptr<FrameWaveform> FrameOfA() {
    auto waveform = std::make_shared<FrameWaveform>();
    waveform->Start = 7.5 - kCell;
    waveform->SampleSeconds = kCell / 40;
    waveform->Byte = 0x41;
    waveform->Strength = 0.5f;
    // A cell before the frame, the start bit, 8 data bits, two stop bits, a cell after it.
    const int bits[13] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1};
    for (size_t i = 0; i < 13 * 40; ++i) {
        const double t = double(i) * waveform->SampleSeconds;
        const auto cell = std::min<size_t>(size_t(t / kCell), 12);
        const double hz = bits[cell] ? 2400 : 1200;
        waveform->Samples.push_back(
            float(0.5 * std::sin(2 * std::numbers::pi * hz * (t - double(cell) * kCell))));
    }
    for (int cell = 0; cell < 13; ++cell) {
        const int halves = bits[cell] ? 4 : 2;
        for (int h = 0; h < halves; ++h) {
            waveform->Crossings.push_back((cell + double(h) / halves) * kCell);
        }
    }
    waveform->Crossings.push_back(13 * kCell);
    for (int k = 0; k <= kWaveformCells; ++k) waveform->CellEdges[size_t(k)] = (k + 1) * kCell;
    for (int k = 0; k < kWaveformCells; ++k) {
        waveform->Bits[size_t(k)] = bits[k + 1] ? -0.9f : 0.9f;
    }
    waveform->Bits[4] = 0.1f;
    waveform->Unclear = 1 << 4;
    return waveform;
}

// A file of `bytes` zeros found from `start` to `end` seconds, its header and data at `baud`.
RescuedFile& AddFile(RescueOutcome& tape, TapeFileKind kind, std::string name, size_t bytes,
                     double start, double end, double baud) {
    RescuedFile& file = tape.Files.emplace_back();
    file.File.Kind = kind;
    file.File.Name = std::move(name);
    file.File.Data.resize(bytes);
    file.Start = start;
    file.End = end;
    file.HeaderBaud = file.Baud = baud;
    return file;
}

// Twenty seconds on one take: half a second of silence, a quiet stretch at -55 dB up to 5 s,
// a loud one up to 10 s, then -30 dB. BASIC file 1 "GAME" lies from 5 to 9 s with a doubtful
// bit at 7.5 s whose waveform was kept; text file 2 "NOTES" from 11 to 18 s has two bad stop
// bits side by side at 15 s, kept without their waveform.
std::shared_ptr<RescueOutcome> SampleTape() {
    auto tape = std::make_shared<RescueOutcome>();
    tape->Takes = {"GAME.wav"};
    SignalLevels& levels = tape->Levels.emplace_back();
    levels.Seconds = 20;
    for (int slice = 0; slice < 2000; ++slice) {
        levels.Rms.push_back(slice < 50 ? 0.0f : slice < 500 ? 0.00178f : slice < 1000 ? 0.9f
                                                                                       : 0.0316f);
    }
    RescuedFile& game = AddFile(*tape, TapeFileKind::Basic, "GAME  ", 817, 5, 9, 1200);
    game.Level = 0.5;
    game.SignalToNoise = 24.5;
    game.HalfWaves[24] = 100;
    game.HalfWaves[25] = 200;
    game.HalfWaves[26] = 1000;
    game.HalfWaves[52] = 500;
    game.HalfWaves[53] = 100;
    game.Damage.push_back({12, 7.5, 0, FrameDamageKind::UnclearBit, FrameOfA()});

    RescuedFile& notes = AddFile(*tape, TapeFileKind::Text, "NOTES ", 300, 11, 18, 2400);
    notes.Level = 0.1;
    notes.SignalToNoise = 12;
    notes.HalfWaves[13] = 50;
    notes.HalfWaves[26] = 40;
    notes.Damage.push_back({40, 15.0, 0, FrameDamageKind::BadStopBit, nullptr});
    notes.Damage.push_back({41, 15.009, 0, FrameDamageKind::BadStopBit, nullptr});
    return tape;
}

class TapeViewTest : public ::testing::Test {
protected:
    void TearDown() override {
        App.reset();
        Screen.reset();
    }
    void Open(std::shared_ptr<const RescueOutcome> tape, TPoint size = {82, 25}) {
        Screen = std::make_unique<TMemoryScreen>(size);
        App = std::make_unique<TConverterApp>(*Screen);
        Window = new TTapeWindow(App->DeskTop->GetExtent(), tape, FirstTakeOf(*tape));
        App->InsertWindow(Window);
        Run();
    }
    void Run() { EXPECT_FALSE(RunUntilScriptEnds(*App)); }
    void Keys(std::initializer_list<TKeyCode> keys) {
        Screen->PushKeys(keys);
        Run();
    }
    void Press(TKeyCode key, int times) {
        for (int i = 0; i < times; ++i) Screen->PushKeys({key});
        Run();
    }
    TTapeView& View() const { return *Window->View; }
    TPoint At(int x, int y) const { return View().MakeGlobal({x, y}); }
    const TCell& Cell(int x, int y) const {
        const TPoint at = At(x, y);
        return Screen->At(at.X, at.Y);
    }
    // Row y of the view, without the blanks at its end.
    std::string Row(int y) const {
        const TPoint at = At(0, y);
        std::string row = Screen->Text(at.X, at.Y, View().Size.X);
        return row.substr(0, row.find_last_not_of(' ') + 1);
    }
    TTapeColors Colors() const { return TapeColorsOf(ColorsAround(&View())); }
    // A frame's waveform over rows 2 to 14 of an 80 x 25 view, in characters that `drawnIn`
    // holds only, something other than `blank` in every column.
    void ExpectWaveformIn(bool (*drawnIn)(char32_t), char32_t blank) const {
        for (int x = 0; x < 78; ++x) {
            bool dots = false;
            for (int y = 2; y <= 14; ++y) {
                const char32_t c = Cell(x, y).Char;
                EXPECT_TRUE(drawnIn(c)) << x << ", " << y << ": U+" << std::hex << uint32_t(c);
                dots = dots || c != blank;
            }
            EXPECT_TRUE(dots) << x;
        }
    }
    void Click(int x, int y, bool twice = false) {
        Screen->PushClick(At(x, y));
        if (twice) Screen->PushClick(At(x, y), true);
        Run();
    }
    void Wheel(int8_t direction) {
        TEvent event = TEvent::MouseAt(evMouseWheel, At(10, 2), 0);
        event.Mouse.Wheel = direction;
        Screen->Push(event);
        Run();
    }

    std::unique_ptr<TMemoryScreen> Screen;
    std::unique_ptr<TConverterApp> App;
    TTapeWindow* Window = nullptr;
    FreshCommandSet Commands;
};

// ---- What a take shows, and the scale ----

TEST(TapeMarks, TheFilesAndSpotsOfATakeInTheOrderOfItsRecording) {
    auto tape = SampleTape();
    // A frame of file 1 read by a second take, which holds no file of its own.
    tape->Files[0].Damage.push_back({13, 3.25, 1, FrameDamageKind::BadStartBit, nullptr});
    tape->Files[1].Damage.insert(tape->Files[1].Damage.begin(),
                                 {-3, 9.5, 0, FrameDamageKind::UnclearBit, nullptr});
    const TTakeMarks first = MarksOfTake(*tape, 0);
    ASSERT_EQ(first.Files.size(), 2u);
    EXPECT_EQ(first.Files[0].File, 0u);
    EXPECT_EQ(first.Files[1].File, 1u);
    EXPECT_EQ(first.Files[1].Start, 11);
    EXPECT_EQ(first.Files[1].End, 18);
    ASSERT_EQ(first.Spots.size(), 3u);
    EXPECT_EQ(first.Spots[0].Time, 7.5);
    EXPECT_EQ(first.Spots[1].Time, 9.5);  // file 2's header, ahead of its data
    EXPECT_EQ(first.Spots[1].File, 1u);
    EXPECT_EQ(first.Spots[2].Time, 15.0);
    EXPECT_EQ(first.Spots[2].Frames.Last, 2u);  // the two bad stop bits are one spot
    EXPECT_EQ(first.Seconds, 20);
    const TTakeMarks second = MarksOfTake(*tape, 1);
    EXPECT_TRUE(second.Files.empty());
    ASSERT_EQ(second.Spots.size(), 1u);
    EXPECT_EQ(second.Spots[0].Time, 3.25);
    EXPECT_EQ(second.Seconds, 3.25);  // no level was kept: as far as its marks go
    EXPECT_EQ(FirstTakeOf(*tape), 0u);
    EXPECT_EQ(FirstTakeOf(RescueOutcome()), 0u);
}

TEST(TapeMarks, ScalesAndLevels) {
    const double scales[][2] = {{0, 0.01}, {1, 0.02}, {2, 0.05}, {3, 0.1}, {5, 0.5}, {7, 2}};
    for (const auto& [scale, seconds] : scales) {
        EXPECT_NEAR(ColumnSecondsAt(0.01, int(scale)), seconds, 1e-12) << scale;
    }
    EXPECT_NEAR(ColumnSecondsAt(0.04, 2), 0.2, 1e-12);  // slices doubled twice on a long one
    const double levels[][2] = {{0, 0}, {0.0005, 0}, {0.001, 0}, {0.00178, 3}, {0.0316, 16},
                                {0.9, 32}, {1, 32}, {2, 32}};
    for (const auto& [rms, eighths] : levels) EXPECT_EQ(LevelEighths(rms), eighths) << rms;
}

// ---- The strip ----

TEST_F(TapeViewTest, TheStripRulerSpansAndDamage) {
    Open(SampleTape());
    EXPECT_EQ(Window->Title, "Tape view: GAME.wav");
    // 20 s over the view's 80 columns: a quarter of a second a column, the strip to its edge.
    EXPECT_NEAR(View().ColumnSeconds(), 0.25, 1e-9);
    EXPECT_EQ(View().Columns(), 80);
    const TTapeColors colors = Colors();
    struct Column {
        int X;
        std::string Rows;  // the strip from its top row down
    };
    const Column columns[] = {
        {0, "    "},   // silence
        {10, "   ▃"},  // -55 dB: low
        {24, "████"},  // loud
        {50, "  ██"},  // -30 dB: half way up
        {79, "  ██"},  // the recording's end, in the view's last column
    };
    for (const Column& c : columns) {
        std::string shown;
        for (int y = 0; y < kStripRows; ++y) shown += Screen->Text(At(c.X, y).X, At(c.X, y).Y, 1);
        EXPECT_EQ(shown, c.Rows) << c.X;
        if (c.X != 0) {
            EXPECT_EQ(Cell(c.X, 3).Attr, colors.Level) << c.X;
        }
    }
    EXPECT_EQ(Row(kRulerRow),
              "│0s     │2s     │4s     │6s     │8s     │10s    │12s    │14s    │16s    │18s");

    // The files under the time they take: "1 GAME" from 5 s (column 20) to 9 s (36), then
    // "2 NOTES" from 11 s on the other colour.
    EXPECT_EQ(Row(kSpansRow), std::string(20, ' ') + "1 GAME" + std::string(18, ' ') + "2 NOTES");
    EXPECT_EQ(Cell(20, kSpansRow).Attr, colors.Span[0]);
    EXPECT_EQ(Cell(36, kSpansRow).Attr, colors.Span[0]);
    EXPECT_EQ(Cell(37, kSpansRow).Attr, colors.Text);
    EXPECT_EQ(Cell(44, kSpansRow).Attr, colors.Span[1]);

    // Each damaged spot in red at its time's column, in the strip and under the spans.
    EXPECT_EQ(Row(kMarksRow), std::string(30, ' ') + "▲" + std::string(29, ' ') + "▲");
    for (int x : {30, 60}) {
        EXPECT_EQ(Cell(x, kMarksRow).Attr, colors.Damage) << x;
        EXPECT_EQ(Cell(x, 3).Attr, colors.Damage) << x;
    }
    // The cursor's column, at the start.
    for (int y = 0; y <= kMarksRow; ++y) EXPECT_EQ(Cell(0, y).Attr, colors.Cursor) << y;
    EXPECT_EQ(Row(kCursorRow), "Cursor at 0.00 s: below -60 dB; a column is 0.25 s");
    EXPECT_EQ(Row(kPanelRow), "No file at the cursor");
    EXPECT_EQ(Row(20), "←→ PgUp PgDn Home End: move  +-: scale  Tab: next spot  Enter: closer");
}

// Labels never run into each other: each stays within its span and a column short of the
// next one; where the name does not fit the number alone shows, where that does not fit
// either, nothing.
TEST_F(TapeViewTest, TheFilesLabelsKeepApart) {
    auto tape = std::make_shared<RescueOutcome>();
    tape->Takes = {"SHORT.wav"};
    SignalLevels& levels = tape->Levels.emplace_back();
    levels.Seconds = 20;
    levels.Rms.assign(2000, 0.5f);
    struct Span {
        const char* Name;
        double Start, End;  // at a quarter of a second a column
    };
    const Span spans[] = {
        {"PROG  ", 1.0, 2.99},    // columns 4 to 11: room for "1 PROG" and a blank
        {"README", 3.0, 4.49},    // 12 to 17: "2 README" does not fit, "2" does
        {"G     ", 4.5, 5.49},    // 18 to 21: "3 G" and the blank ahead of the next
        {"X     ", 5.5, 5.74},    // 22 alone: not even "4" with a blank after it
        {"LONGER", 5.75, 9.0},    // 23 to 36
    };
    for (const Span& span : spans) {
        AddFile(*tape, TapeFileKind::Basic, span.Name, 10, span.Start, span.End, 1200);
    }
    Open(tape);
    EXPECT_EQ(Row(kSpansRow), "    1 PROG  2     3 G  5 LONGER");
    EXPECT_EQ(Cell(11, kSpansRow).Attr, Colors().Span[0]);  // the blank is still file 1's
    EXPECT_EQ(Cell(22, kSpansRow).Attr, Colors().Span[1]);  // file 4 is there, unlabelled
}

// The panel: the file under the cursor, its numbers and its histogram with the peaks in
// yellow and the thresholds of its rate marked under the axis.
TEST_F(TapeViewTest, ThePanelOfTheFileUnderTheCursor) {
    Open(SampleTape());
    Press(kbRight, 22);
    EXPECT_EQ(View().CursorColumn, 22);
    EXPECT_EQ(Row(kCursorRow), "Cursor at 5.50 s: -0.9 dB; a column is 0.25 s");
    EXPECT_EQ(Row(kPanelRow), "BASIC file 1 \"GAME  \": 817 bytes at 1200 baud, 5.00 s to 9.00 s");
    EXPECT_EQ(Row(kPanelRow + 1), "Level -6.0 dBFS, signal to noise 24.5 dB, 1 damaged frame");
    EXPECT_EQ(Row(kPanelRow + 2),
              "Half-waves: peaks at 212 and 420 µs; short 208, boundary 313, long 417 µs");
    // Two bins of 8 µs a column; the bars in rows 11 to 17, the highest full.
    const TTapeColors colors = Colors();
    for (int y = 11; y <= 17; ++y) {
        EXPECT_EQ(Screen->Text(At(13, y).X, At(13, y).Y, 1), "█") << y;
        EXPECT_EQ(Cell(13, y).Attr, colors.Peak) << y;
    }
    std::string bins;  // bins 24 and 25: 300 of 1000; bins 52 and 53: 600
    for (int y = 11; y <= 17; ++y) bins += Screen->Text(At(12, y).X, At(12, y).Y, 1);
    EXPECT_EQ(bins, "    ▁██");
    EXPECT_EQ(Cell(12, 17).Attr, colors.Level);
    EXPECT_EQ(Cell(26, 17).Attr, colors.Peak);
    EXPECT_EQ(Row(18), "0     100   200   300    400   500   600   700 µs");
    EXPECT_EQ(Row(19), std::string(13, ' ') + "S     B      L");

    // Off the file again: no panel; on file 2, its own numbers.
    Press(kbRight, 16);
    EXPECT_EQ(Row(kPanelRow), "No file at the cursor");
    Press(kbRight, 6);
    EXPECT_EQ(Row(kPanelRow),
              "text file 2 \"NOTES \": 300 bytes at 2400 baud, 11.00 s to 18.00 s");
    EXPECT_EQ(Row(kPanelRow + 1), "Level -20.0 dBFS, signal to noise 12.0 dB, 2 damaged frames");
    EXPECT_EQ(Row(kPanelRow + 2),
              "Half-waves: peaks at 108 and 212 µs; short 104, boundary 156, long 208 µs");
}

// ---- Keys and the mouse ----

TEST_F(TapeViewTest, KeysMoveTheCursorScaleAndGoFromSpotToSpot) {
    Open(SampleTape());
    struct Step {
        TKeyCode Key;
        int Cursor;
        std::optional<size_t> Spot;
    };
    const Step steps[] = {
        {kbRight, 1, {}},  {kbEnd, 79, {}},    {kbLeft, 78, {}},  {kbHome, 0, {}},
        {kbTab, 30, 0},    {kbTab, 60, 1},     {kbTab, 60, 1},    {kbShiftTab, 30, 0},
        {kbShiftTab, 30, 0}, {'n', 60, 1},     {'p', 30, 0},      {kbRight, 31, {}},
        {kbShiftTab, 30, 0}, {kbEnd, 79, {}},  {kbShiftTab, 60, 1}, {kbPgUp, 0, {}},
        {kbPgDn, 79, {}},  {kbCtrlLeft, 0, {}}, {kbCtrlRight, 79, {}},
    };
    for (const Step& step : steps) {
        Keys({step.Key});
        EXPECT_EQ(View().CursorColumn, step.Cursor) << step.Key;
        EXPECT_EQ(View().Spot, step.Spot) << step.Key;
    }
    Keys({kbHome, kbTab});
    EXPECT_EQ(Row(kCursorRow),
              "Damage 1 of 2 at 7.500 s: file 1, byte 12, a bit that could not be told");
    EXPECT_EQ(Row(kPanelRow), "BASIC file 1 \"GAME  \": 817 bytes at 1200 baud, 5.00 s to 9.00 s");

    // Finer, twice: a tenth of a second a column, and the spot stays at the cursor, in the
    // same column of the view; the recording scrolls.
    Keys({'+', '+'});
    EXPECT_NEAR(View().ColumnSeconds(), 0.1, 1e-12);
    EXPECT_EQ(View().Columns(), 200);
    EXPECT_EQ(View().CursorColumn, 75);
    EXPECT_EQ(View().Spot, 0u);
    EXPECT_EQ(View().Delta.X, 45);
    EXPECT_EQ(Cell(30, kMarksRow).Char, U'▲');
    EXPECT_TRUE(Row(kRulerRow).starts_with("     │5s ")) << Row(kRulerRow);
    // A screen on, and back; to the end, where the view stops with the recording.
    Keys({kbPgDn});
    EXPECT_EQ(View().Delta.X, 120);
    EXPECT_EQ(View().CursorColumn, 155);
    Keys({kbCtrlLeft});
    EXPECT_EQ(View().Delta.X, 40);
    EXPECT_EQ(View().CursorColumn, 75);
    EXPECT_EQ(View().Spot, 0u);
    // The cursor may not leave the view: it goes along to its edge.
    Keys({kbEnd, kbHome});
    EXPECT_EQ(View().Delta.X, 0);
    // The finest scale is one slice of the level; the coarsest spreads it all over the view.
    Keys({'+', '+', '+', '+', '+'});
    EXPECT_NEAR(View().ColumnSeconds(), 0.01, 1e-12);
    Keys({'-', '-', '-', '-'});
    EXPECT_NEAR(View().ColumnSeconds(), 0.2, 1e-12);
    Keys({'-', '-', '-', '-'});
    EXPECT_NEAR(View().ColumnSeconds(), 0.25, 1e-9);
    EXPECT_TRUE(View().ShowsAll());
}

TEST_F(TapeViewTest, TheMouseMovesTheCursorAndTheWheelScrolls) {
    Open(SampleTape());
    Click(20, 2);
    EXPECT_EQ(View().CursorColumn, 20);
    Click(25, kPanelRow + 3);  // the panel is no place on the recording
    EXPECT_EQ(View().CursorColumn, 20);
    Keys({'+', '+', kbHome});
    Wheel(mwDown);
    EXPECT_EQ(View().Delta.X, 3);
    EXPECT_EQ(View().CursorColumn, 3);  // kept in the view
    Wheel(mwUp);
    EXPECT_EQ(View().Delta.X, 0);
    EXPECT_EQ(View().CursorColumn, 3);
    // A double click on a damaged spot shows it closely; one anywhere there goes back.
    Keys({'-', '-'});
    Click(30, kMarksRow, true);
    EXPECT_TRUE(View().FrameShown);
    EXPECT_EQ(Row(1), "Read as 41h \"A\"; doubtful: bit 3");
    Click(40, 5, true);
    EXPECT_FALSE(View().FrameShown);
    Click(31, kMarksRow, true);  // no spot there
    EXPECT_FALSE(View().FrameShown);
}

// ---- A damaged spot seen closely ----

TEST_F(TapeViewTest, EnterOnASpotShowsItsFrame) {
    Open(SampleTape(), {80, 25});
    View().Glyphs = TZoomGlyphs::Braille;
    Keys({kbEnter});  // no spot at the cursor
    EXPECT_FALSE(View().FrameShown);
    Keys({kbTab, kbEnter});
    ASSERT_TRUE(View().FrameShown);
    EXPECT_EQ(Row(0), "BASIC file 1 \"GAME  \", byte 12 at 7.500 s: a bit that could not be told");
    EXPECT_EQ(Row(1), "Read as 41h \"A\"; doubtful: bit 3");
    // The waveform in Braille dots over rows 2 to 14, every column of it drawn.
    ExpectWaveformIn([](char32_t c) { return c >= U'\u2800' && c <= U'\u28FF'; }, U'\u2800');
    const TTapeColors colors = Colors();
    // Cell k of the frame is columns 6 (k + 1) to 6 (k + 2): data bit 3 is cell 4, red.
    EXPECT_EQ(Cell(31, 8).Attr, colors.Damage);
    EXPECT_EQ(Cell(36, 8).Attr, colors.Level);
    // The half-waves numbered, odd ones above even ones: the cell ahead of the frame holds
    // four, the start bit two.
    EXPECT_EQ(Row(15).substr(0, 8), "1  3   5");
    EXPECT_EQ(Row(16).substr(0, 6), "  2  4");
    // The cells, their bits and readings, each row named ahead of the frame; the doubtful
    // one marked and red.
    std::string names = "cell  ", bits = "bit   ", readings = "read  ";
    const char* labels[] = {"  S  ", "  0  ", "  1  ", "  2  ", "  3  ", "  4  ",
                            "  5  ", "  6  ", "  7  ", "stop ", "stop "};
    const char* values[] = {"  0  ", "  1  ", "  0  ", "  0  ", " 0?  ", "  0  ",
                            "  0  ", "  1  ", "  0  ", "  1  ", "  1  "};
    for (int k = 0; k < 11; ++k) {
        names += std::string("│") + labels[k];
        bits += std::string(" ") + values[k];
        const std::string reading = k == 4 ? "+0.1" : (values[k][2] == '1' ? "-0.9" : "+0.9");
        readings += " " + reading + " ";
    }
    names += "│";
    EXPECT_EQ(Row(17), names);
    EXPECT_EQ(Row(18), bits.substr(0, bits.find_last_not_of(' ') + 1));
    EXPECT_EQ(Row(19), readings.substr(0, readings.find_last_not_of(' ') + 1));
    EXPECT_EQ(Cell(32, 18).Attr, colors.Damage);
    EXPECT_EQ(Cell(33, 18).Char, U'?');
    EXPECT_EQ(Cell(31, 19).Attr, colors.Damage);
    EXPECT_EQ(Cell(39, 18).Attr, colors.Text);
    EXPECT_EQ(Row(20), "Esc or Enter: back   Tab, Shift+Tab: next, previous spot   ←→: its frames");
    Keys({kbLeft, kbRight});  // a spot of one frame: it stays

    // Tab goes on to the next spot, closely too: it has no waveform, and says so.
    Keys({kbTab});
    EXPECT_TRUE(View().FrameShown);
    EXPECT_EQ(Row(0),
              "text file 2 \"NOTES \", bytes 40 to 41 at 15.000 to 15.009 s: bad stop bit");
    EXPECT_EQ(Row(1), "Frame 1 of 2, byte 40 at 15.000 s: no waveform was kept for this frame.");
    EXPECT_EQ(Row(2), "");
    // Left and Right go from frame to frame of the spot, and stop at its ends.
    Keys({kbRight, kbRight});
    EXPECT_EQ(Row(1), "Frame 2 of 2, byte 41 at 15.009 s: no waveform was kept for this frame.");
    Keys({kbLeft, kbLeft});
    EXPECT_EQ(Row(1), "Frame 1 of 2, byte 40 at 15.000 s: no waveform was kept for this frame.");
    Keys({kbRight, kbShiftTab, kbTab});  // a spot shows its first frame again
    EXPECT_EQ(Row(1), "Frame 1 of 2, byte 40 at 15.000 s: no waveform was kept for this frame.");
    // Esc and Enter go back to the tape, at the spot.
    Keys({kbEsc});
    EXPECT_FALSE(View().FrameShown);
    EXPECT_EQ(View().CursorColumn, 58);  // 15 s of 20 in 78 columns
    Keys({kbEnter});
    EXPECT_TRUE(View().FrameShown);
    Keys({kbEnter});
    EXPECT_FALSE(View().FrameShown);
    EXPECT_TRUE(Row(kMarksRow).starts_with(std::string(29, ' ') + "▲"));
}

// Where the console lacks Braille the same frame is drawn in half blocks, in the same
// colours, and everything around the waveform stays as it was.
TEST_F(TapeViewTest, AFrameInHalfBlocksShowsTheSame) {
    Open(SampleTape(), {80, 25});
    View().Glyphs = TZoomGlyphs::Braille;
    Keys({kbTab, kbEnter});
    ASSERT_TRUE(View().FrameShown);
    std::vector<std::string> around;
    for (int y : {0, 1, 15, 16, 17, 18, 19, 20}) around.push_back(Row(y));
    View().Glyphs = TZoomGlyphs::HalfBlocks;
    View().DrawView();
    Run();
    ExpectWaveformIn(
        [](char32_t c) { return c == U' ' || c == U'▀' || c == U'▄' || c == U'█'; }, U' ');
    size_t at = 0;
    for (int y : {0, 1, 15, 16, 17, 18, 19, 20}) EXPECT_EQ(Row(y), around[at++]) << y;
    const TTapeColors colors = Colors();
    EXPECT_EQ(Cell(31, 8).Attr, colors.Damage);
    EXPECT_EQ(Cell(36, 8).Attr, colors.Level);
}

// ---- The window ----

TEST_F(TapeViewTest, ResizesAndKeepsTheCursorInSight) {
    Open(SampleTape());
    Keys({kbTab});
    // Wider: the whole recording spreads over the new width, the spot still at the cursor.
    Screen->ResizeTo({100, 30});
    Run();
    ASSERT_EQ(View().Size, (TPoint{98, 26}));
    EXPECT_TRUE(View().ShowsAll());
    EXPECT_NEAR(View().ColumnSeconds(), 20.0 / 98, 1e-9);
    EXPECT_EQ(View().Columns(), 98);
    EXPECT_EQ(Row(kMarksRow), std::string(36, ' ') + "▲" + std::string(36, ' ') + "▲");
    EXPECT_EQ(View().CursorColumn, 36);
    EXPECT_EQ(Cell(36, 0).Attr, Colors().CursorDamage);
    EXPECT_TRUE(Row(25).starts_with("←→ PgUp")) << Row(25);
    EXPECT_EQ(Row(24), std::string(13, ' ') + "S     B      L");  // under the taller bars
    EXPECT_EQ(Screen->Text(At(13, 11).X, At(13, 11).Y, 1), "█");

    // A finer scale stays: narrower than the recording, the view scrolls to keep the cursor;
    // the keys give way to the histogram.
    Keys({'+', kbEnd});
    EXPECT_NEAR(View().ColumnSeconds(), 0.2, 1e-12);
    EXPECT_EQ(View().CursorColumn, 99);
    Screen->ResizeTo({40, 15});
    Run();
    ASSERT_EQ(View().Size, (TPoint{38, 11}));
    EXPECT_NEAR(View().ColumnSeconds(), 0.2, 1e-12);
    EXPECT_EQ(View().CursorColumn, 99);
    EXPECT_EQ(View().Delta.X, 62);
    EXPECT_EQ(Cell(37, 0).Attr, Colors().Cursor);
    EXPECT_TRUE(Row(kRulerRow).starts_with("        │14s ")) << Row(kRulerRow);
    EXPECT_FALSE(Screen->Shows("←→ PgUp"));
    // Coarser, half a second a column, still scrolls; coarser again, all of it shows, and
    // wider again it still does, to the view's edge.
    Keys({'-'});
    EXPECT_NEAR(View().ColumnSeconds(), 0.5, 1e-12);
    EXPECT_FALSE(View().ShowsAll());
    Keys({'-'});
    EXPECT_TRUE(View().ShowsAll());
    EXPECT_NEAR(View().ColumnSeconds(), 20.0 / 38, 1e-9);
    EXPECT_EQ(View().CursorColumn, 37);
    EXPECT_EQ(View().Delta.X, 0);
    Screen->ResizeTo({80, 25});
    Run();
    EXPECT_NEAR(View().ColumnSeconds(), 20.0 / 78, 1e-9);
    EXPECT_EQ(View().CursorColumn, 76);
    EXPECT_EQ(View().Delta.X, 0);
    EXPECT_TRUE(Row(kRulerRow).starts_with("│0s ")) << Row(kRulerRow);
    EXPECT_EQ(Screen->Text(At(77, 3).X, At(77, 3).Y, 1), "█");  // the level to the edge
}

// A stereo recording: the view opens on the take of the first file, T shows the other.
TEST_F(TapeViewTest, TakesOfAStereoRecording) {
    auto tape = SampleTape();
    tape->Takes = {"GAME.wav, left", "GAME.wav, right"};
    SignalLevels quiet = tape->Levels[0];
    std::fill(quiet.Rms.begin(), quiet.Rms.end(), 0.0f);
    tape->Levels.insert(tape->Levels.begin(), quiet);
    for (RescuedFile& file : tape->Files) {
        file.Take = 1;
        for (FrameDamageAt& damage : file.Damage) damage.Take = 1;
    }
    Open(tape);
    EXPECT_EQ(Window->Title, "Tape view: GAME.wav, right");
    EXPECT_EQ(Screen->Text(At(24, 0).X, At(24, 0).Y, 1), "█");
    EXPECT_EQ(Row(kSpansRow).substr(20, 6), "1 GAME");
    EXPECT_TRUE(Row(20).ends_with("T: take"));
    Keys({kbTab, 't'});
    EXPECT_EQ(Window->Title, "Tape view: GAME.wav, left");
    EXPECT_TRUE(Screen->Shows("Tape view: GAME.wav, left"));
    EXPECT_EQ(Screen->Text(At(24, 0).X, At(24, 0).Y, 1), " ");
    EXPECT_EQ(Row(kSpansRow), "");
    EXPECT_EQ(Row(kMarksRow), "");
    EXPECT_EQ(View().CursorColumn, 0);
    EXPECT_FALSE(View().Spot);
    EXPECT_EQ(Row(kPanelRow), "No file was found on this take");
    Keys({'T'});
    EXPECT_EQ(Window->Title, "Tape view: GAME.wav, right");
}

// A stereo recording whose takes both read file 1: the left take shows it at its own time,
// and the frames it lost that the right take mended as green marks, named at the cursor.
TEST_F(TapeViewTest, EachTakeShowsTheFilesItReadAndWhatAnotherMended) {
    auto tape = SampleTape();
    tape->Takes = {"GAME.wav, left", "GAME.wav, right"};
    tape->Levels.push_back(tape->Levels[0]);
    for (RescuedFile& file : tape->Files) {
        file.Take = 1;
        for (FrameDamageAt& damage : file.Damage) damage.Take = 1;
        file.Readings = {{1, file.Start, file.End}};
    }
    RescuedFile& game = tape->Files[0];
    game.Readings.insert(game.Readings.begin(), {0, 6, 10});
    game.Mended.push_back({20, 7.9, 1, 0});
    Open(tape);
    EXPECT_EQ(Window->Title, "Tape view: GAME.wav, right");
    EXPECT_EQ(Row(kSpansRow).substr(20, 6), "1 GAME");
    EXPECT_EQ(Row(kCursorRow).find("mended"), std::string::npos);  // none on this take

    Keys({'t'});
    EXPECT_EQ(Window->Title, "Tape view: GAME.wav, left");
    EXPECT_EQ(Row(kSpansRow), std::string(24, ' ') + "1 GAME");  // 6 s, and no file 2
    const TTapeColors colors = Colors();
    EXPECT_EQ(Row(kMarksRow), std::string(31, ' ') + "△");       // 7.9 s
    EXPECT_EQ(Cell(31, kMarksRow).Attr, colors.Mended);
    EXPECT_EQ(Cell(31, 3).Attr, colors.Level);
    // The legend at the end of the cursor's line, each mark in its colour.
    EXPECT_TRUE(Row(kCursorRow).ends_with("▲ damaged  △ mended")) << Row(kCursorRow);
    EXPECT_EQ(Cell(61, kCursorRow).Attr, colors.Damage);
    EXPECT_EQ(Cell(72, kCursorRow).Attr, colors.Mended);
    Press(kbRight, 31);
    EXPECT_TRUE(Row(kCursorRow).starts_with("Mended at 7.900 s: file 1, byte 20 from GAME.wav, "
                                            "right"))
        << Row(kCursorRow);
    EXPECT_EQ(Cell(31, kMarksRow).Attr, colors.CursorMended);
    EXPECT_EQ(Row(kPanelRow),
              "BASIC file 1 \"GAME  \": 817 bytes at 1200 baud, 6.00 s to 10.00 s");
}

}  // namespace
