// The screen side's costs on the in-memory screen: a full redraw of an 80x25 program, the
// progress bar of one step, and a real step (phase 1 of a 10-minute recording) with its bar
// drawn beside the same step reporting to nothing. The ratio of the last two is printed
// after the table: the bar must stay within 5% of the silent step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "core/names.h"
#include "core/step_report.h"
#include "decode/decoders.h"
#include "encode/encoders.h"
#include "tv/application.h"
#include "tv/colors.h"
#include "tv/desktop.h"
#include "tv/memory_screen.h"
#include "tv/program.h"

namespace {

// ---- An 80x25 program -----------------------------------------------------------------

// A row of ~hot~ text, as the menu bar and the status line draw theirs.
class TTextRow : public TView {
public:
    TTextRow(const TRect& bounds, std::string text) : TView(bounds), Text(std::move(text)) {}
    void Draw() override {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U' ', colors::kMenuNormal, Size.X);
        row.MoveCStr(1, Text, colors::kMenuNormal, colors::kMenuHot);
        WriteLine(0, 0, Size.X, 1, row);
    }
    std::string Text;
};

// A framed box with lines of text: a window's cost to draw, row by row with its shadow.
class TBox : public TView {
public:
    TBox(const TRect& bounds, uint8_t attr) : TView(bounds), Attr(attr) { State |= sfShadow; }
    void Draw() override {
        for (int y = 0; y < Size.Y; ++y) {
            TDrawBuffer row(Size.X);
            bool edge = y == 0 || y == Size.Y - 1;
            row.MoveChar(0, edge ? U'═' : U' ', Attr, Size.X);
            row.PutChar(0, y == 0 ? U'╔' : y == Size.Y - 1 ? U'╚' : U'║');
            row.PutChar(Size.X - 1, y == 0 ? U'╗' : y == Size.Y - 1 ? U'╝' : U'║');
            if (!edge) row.MoveStr(2, "■ Phase 2 decode: 4 563 712 bytes, 111 blocks", 0);
            WriteLine(0, y, Size.X, 1, row);
        }
    }
    uint8_t Attr;
};

// The progress bar as the program shows it: 36 cells of ▒, filled from the left with █.
class TBar : public TView {
public:
    explicit TBar(const TRect& bounds) : TView(bounds) {}
    // As the program's bar does it: a redraw only when the number of filled cells
    // changes, at most 36 times in a step.
    bool SetValue(int value) {
        int fill = std::clamp(int(std::lround(Size.X * value / 100.0)), 0, Size.X);
        if (fill == Fill) return false;
        Fill = fill;
        DrawView();
        return true;
    }
    void Draw() override {
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U'▒', colors::kStaticText, Size.X);
        row.MoveChar(0, U'█', colors::kStaticText, Fill);
        WriteLine(0, 0, Size.X, 1, row);
    }
    int Fill = 0;
};

// The progress dialog's stand-in: a grey 40x9 box in the middle with a caption and the bar.
class TBarDialog : public TGroup {
public:
    explicit TBarDialog(std::string caption) : TGroup(TRect(0, 0, 40, 9)) {
        Options |= ofCentered;
        State |= sfShadow;
        Insert(new TBox(TRect(0, 0, 40, 9), colors::kGrayFrame));
        Insert(new TTextRow(TRect(2, 2, 38, 3), std::move(caption)));
        Bar = new TBar(TRect(2, 4, 38, 5));
        Insert(Bar);
    }
    TBar* Bar;
};

class TBenchApp : public TApplication {
public:
    explicit TBenchApp(TScreen& screen) : TApplication(screen) {
        Initialize();
        Insert(new TTextRow(TRect(0, 0, 80, 1), "~F~ile  ~D~ecode  ~E~ncode  ~W~indow"));
        Insert(new TTextRow(TRect(0, 24, 80, 25), "~Alt-X~ Exit  ~F3~ Open  ~F10~ Menu"));
        DeskTop->Insert(new TBox(TRect(0, 0, 80, 17), colors::kBlueFrame));
        DeskTop->Insert(new TBox(TRect(5, 3, 60, 15), colors::kBlueFramePassive));
        DeskTop->Insert(new TBox(TRect(20, 8, 78, 20), colors::kBlueFrame));
        SetCurrent(DeskTop, smNormal);
    }
};

void BM_FullRedraw(benchmark::State& state) {
    TMemoryScreen screen({80, 25});
    TBenchApp app(screen);
    app.DeskTop->Insert(new TBarDialog("Phase 1 decode"));
    for (auto _ : state) {
        app.DrawView();
        benchmark::DoNotOptimize(screen.At(40, 12));
    }
    state.SetItemsProcessed(state.iterations() * 80 * 25);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// ---- Reports ---------------------------------------------------------------------------

struct SilentReport : StepReport {
    void AddLine(std::string_view) override {}
    void Begin(std::string_view) override {}
    void SetValue(int percent) override { benchmark::DoNotOptimize(percent); }
    void End() override {}
};

// Shows the dialog on the desktop while the step runs, with its bar.
class BarReport : public StepReport {
public:
    explicit BarReport(TProgram& app) : App(app) {}
    void AddLine(std::string_view) override {}
    void Begin(std::string_view caption) override {
        Dialog = new TBarDialog(std::string(caption));
        App.DeskTop->Insert(Dialog);
    }
    void SetValue(int percent) override {
        if (Dialog->Bar->SetValue(percent)) ++Draws;
    }
    void End() override {
        App.DeskTop->Destroy(Dialog);
        Dialog = nullptr;
    }

    int Draws = 0;

private:
    TProgram& App;
    TBarDialog* Dialog = nullptr;
};

// One step's worth of the bar alone: the dialog shown, 101 values (36 redraws), the dialog gone.
void BM_ProgressBarOfOneStep(benchmark::State& state) {
    TMemoryScreen screen({80, 25});
    TBenchApp app(screen);
    BarReport report(app);
    for (auto _ : state) {
        report.Begin("Phase 1 decode");
        for (int percent = 0; percent <= 100; ++percent) report.SetValue(percent);
        report.End();
    }
    state.counters["draws"] = benchmark::Counter(double(report.Draws) / double(state.iterations()));
}
BENCHMARK(BM_ProgressBarOfOneStep)->Unit(benchmark::kMicrosecond);


// ---- A real step -------------------------------------------------------------------------

std::string gScratchDir;

// The names of phase 1 on a clean 10-minute recording (52.9 MB): a text of 28,200 bytes
// encoded and recoded, made once. Phase 1 is the step that takes longest; phase 2 of the
// same tape takes about a millisecond, next to which showing and removing any dialog
// (about 40 us) is already 4%.
StepNames& Phase1Names() {
    static StepNames names = [] {
        std::string source = gScratchDir + "/R.TXT";
        std::mt19937 random(1225);
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < 28200; ++i) out.put(i % 64 == 63 ? '\n' : char('A' + random() % 26));
        out.close();
        StepNames made;
        made.FileName = gScratchDir + "/R.RAW";
        SilentReport silent;
        if (!EncodeTextFile(source, made, silent) || !RawRecode(made, silent)) {
            throw std::runtime_error("tv_bench: cannot make the phase 1 input");
        }
        std::filesystem::remove(made.FileName);
        return made;
    }();
    return names;
}

// Each run writes a new TX1, as a step after a fresh raw recode does.
void RunPhase1(benchmark::State& state, StepReport& report) {
    StepNames& names = Phase1Names();
    std::string output = DerivedName(names.FileName, "TX1");
    for (auto _ : state) {
        state.PauseTiming();
        unlink(output.c_str());
        state.ResumeTiming();
        if (!Phase1Decode(names, report)) {
            state.SkipWithError("phase 1 failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            int64_t(std::filesystem::file_size(DerivedName(names.FileName, "MSR"))));
}

void BM_Phase1Silent(benchmark::State& state) {
    SilentReport report;
    RunPhase1(state, report);
}
BENCHMARK(BM_Phase1Silent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Phase1WithBar(benchmark::State& state) {
    TMemoryScreen screen({80, 25});
    TBenchApp app(screen);
    BarReport report(app);
    RunPhase1(state, report);
    state.counters["draws"] = benchmark::Counter(double(report.Draws) / double(state.iterations()));
}
BENCHMARK(BM_Phase1WithBar)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::string pattern = (std::filesystem::temp_directory_path() / "tv_bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("tv_bench: mkdtemp");
        return 1;
    }
    gScratchDir = pattern;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    int status = 0;
    auto silent = reporter.SecondsOf("BM_Phase1Silent");
    auto withBar = reporter.SecondsOf("BM_Phase1WithBar");
    if (silent && withBar) {
        double ratio = *withBar / *silent;
        std::printf("BM_Phase1WithBar / BM_Phase1Silent: %.3fx the time of the silent step (%s 5%%)\n",
                    ratio, ratio <= 1.05 ? "within" : "over");
        if (ratio > 1.05) status = 1;
    }
    if (auto bar = reporter.SecondsOf("BM_ProgressBarOfOneStep"); bar && silent) {
        std::printf("the bar of one step alone: %.1f us, %.2f%% of the silent step\n", *bar * 1e6,
                    100 * *bar / *silent);
    }
    benchmark::Shutdown();

    std::error_code ignored;
    std::filesystem::remove_all(gScratchDir, ignored);
    return status;
}
