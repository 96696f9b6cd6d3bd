// The screen side's costs on the in-memory screen: a full redraw of an 80x25 program, the
// progress bar of one step, and a real step (phase 2 of a 10-minute recording) with its bar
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

#include "app/names.h"
#include "app/report.h"
#include "decode/decoders.h"
#include "encode/encoders.h"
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
    void Draw() override {
        int fill = std::clamp(int(std::lround(Size.X * Value / 100.0)), 0, Size.X);
        TDrawBuffer row(Size.X);
        row.MoveChar(0, U'▒', colors::kStaticText, Size.X);
        row.MoveChar(0, U'█', colors::kStaticText, fill);
        WriteLine(0, 0, Size.X, 1, row);
    }
    int Value = 0;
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
    app.DeskTop->Insert(new TBarDialog("Phase 2 decode"));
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

// Shows the dialog on the desktop while the step runs and draws the bar on every value.
class BarReport : public StepReport {
public:
    explicit BarReport(TProgram& app) : App(app) {}
    void AddLine(std::string_view) override {}
    void Begin(std::string_view caption) override {
        Dialog = new TBarDialog(std::string(caption));
        App.DeskTop->Insert(Dialog);
    }
    void SetValue(int percent) override {
        Dialog->Bar->Value = percent;
        Dialog->Bar->DrawView();
        ++Draws;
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

// One step's worth of the bar alone: the dialog shown, 101 values, the dialog gone.
void BM_ProgressBarOfOneStep(benchmark::State& state) {
    TMemoryScreen screen({80, 25});
    TBenchApp app(screen);
    BarReport report(app);
    for (auto _ : state) {
        report.Begin("Phase 2 decode");
        for (int percent = 0; percent <= 100; ++percent) report.SetValue(percent);
        report.End();
    }
    state.counters["draws"] = benchmark::Counter(double(report.Draws) / double(state.iterations()));
}
BENCHMARK(BM_ProgressBarOfOneStep)->Unit(benchmark::kMicrosecond);


// ---- A real step -------------------------------------------------------------------------

std::string gScratchDir;

// The names of phase 2 on a clean 10-minute recording: a text of 28,200 bytes
// encoded, recoded and through phase 1, made once.
StepNames& Phase2Names() {
    static StepNames names = [] {
        std::string source = gScratchDir + "/R.TXT";
        std::mt19937 random(1225);
        std::ofstream out(source, std::ios::binary);
        for (int i = 0; i < 28200; ++i) out.put(i % 64 == 63 ? '\n' : char('A' + random() % 26));
        out.close();
        StepNames made;
        made.FileName = gScratchDir + "/R.RAW";
        SilentReport silent;
        if (!EncodeTextFile(source, made, silent) || !RawRecode(made, silent) ||
            !Phase1Decode(made, silent)) {
            throw std::runtime_error("tv_bench: cannot make the phase 2 input");
        }
        std::filesystem::remove(made.FileName);
        std::filesystem::remove(DerivedName(made.FileName, "MSR"));
        return made;
    }();
    return names;
}

// Each run writes a new TX2, as a step after a fresh phase 1 does.
void RunPhase2(benchmark::State& state, StepReport& report) {
    StepNames& names = Phase2Names();
    std::string output = DerivedName(names.FileName, "TX2");
    for (auto _ : state) {
        state.PauseTiming();
        unlink(output.c_str());
        state.ResumeTiming();
        if (!Phase2Decode(names, report)) {
            state.SkipWithError("phase 2 failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            int64_t(std::filesystem::file_size(DerivedName(names.FileName, "TX1"))));
}

void BM_Phase2Silent(benchmark::State& state) {
    SilentReport report;
    RunPhase2(state, report);
}
BENCHMARK(BM_Phase2Silent)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Phase2WithBar(benchmark::State& state) {
    TMemoryScreen screen({80, 25});
    TBenchApp app(screen);
    BarReport report(app);
    RunPhase2(state, report);
    state.counters["draws"] = benchmark::Counter(double(report.Draws) / double(state.iterations()));
}
BENCHMARK(BM_Phase2WithBar)->Unit(benchmark::kMillisecond)->UseRealTime();

// The usual table, and the time of each benchmark kept for the ratio line: the median of
// the repetitions where there are some, else the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : benchmark::ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.iterations <= 0) continue;
            double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Medians[name] = seconds;
            } else if (run.run_type == Run::RT_Iteration) {
                Singles[name] = seconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::optional<double> SecondsOf(const std::string& name) const {
        for (const auto* times : {&Medians, &Singles}) {
            auto found = times->find(name);
            if (found != times->end()) return found->second;
        }
        return std::nullopt;
    }

private:
    std::map<std::string, double> Medians;
    std::map<std::string, double> Singles;
};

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
    auto silent = reporter.SecondsOf("BM_Phase2Silent");
    auto withBar = reporter.SecondsOf("BM_Phase2WithBar");
    if (silent && withBar) {
        double ratio = *withBar / *silent;
        std::printf("BM_Phase2WithBar / BM_Phase2Silent: %.3fx the time of the silent step (%s 5%%)\n",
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
