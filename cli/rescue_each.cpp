#include "cli/rescue_each.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "cli/console.h"
#include "cli/console_report.h"
#include "cli/standard_output.h"
#include "cli/tape_summary_table.h"
#include "core/files.h"
#include "core/folder_paths.h"
#include "core/log_lines.h"
#include "core/markup.h"
#include "core/names.h"
#include "core/step_frame.h"
#include "report/box_index.h"
#include "rescue/rescue_json.h"
#include "text/cp866.h"
#include "text/utf8.h"

namespace {

// A tape's lines, kept until the lines of the tapes before it are out.
struct LineRecorder : StepReport {
    void AddLine(std::string_view text) override { Lines.emplace_back(text); }
    void Begin(std::string_view) override {}
    void SetValue(int) override {}
    void End() override {}
    std::vector<std::string> Lines;
};

struct TapeResult {
    LineRecorder Report;
    TapeRescueRun Run;
    TapeSummary Summary;
    std::string Failure;  // RowFailure, kept once the outcome is let go
};

std::string FileName(const std::string& path) {
    const PathParts parts = SplitPath(path);
    return parts.BaseName + parts.Extension;
}

// Worse first: a failed tape, then a damaged one, then a clean one.
int Severity(int status) {
    if (status == kExitSuccess) return 0;
    return status == kExitDamaged ? 1 : 2;
}

// The first failure past the rescue's own "no file was found", for the tape's row.
std::string RowFailure(const TapeResult& result) {
    bool skip = result.Run.Outcome.Result == RescueResult::NothingFound;
    for (const std::string& line : result.Report.Lines) {
        if (!IsFailureLine(line)) continue;
        if (skip) {
            skip = false;
            continue;
        }
        return StripMarkup(std::string_view(line).substr(kFailurePrefix.size()));
    }
    return {};
}

void RescueOne(const std::string& recording, const BoxOptions& options, std::mutex& drawing,
               TapeResult& result) {
    const TapePlaces places = PlacesOf(recording, options);
    RescueRequest request;
    request.Recordings = {recording};
    request.Directory = places.Directory;
    request.Replace = options.Tape.Replace;
    TapeRescueOptions tape = options.Tape;
    tape.Page = places.Page;
    tape.Pictures = places.Pictures;
    tape.Drawing = &drawing;
    try {
        result.Run = RunTapeRescue(request, tape, result.Report, true);
    } catch (const std::exception& error) {
        // Whatever else stops one tape stops only it.
        result.Report.AddLine(FailureLine("Cannot rescue " + RecordingsText(request.Recordings) +
                                          ": " + error.what()));
        result.Run.Status = kExitFailed;
    }
}

// {"recordings": ["GAME.wav"], "failed": "Cannot open GAME.wav: ..."}: the line of a tape
// that has no account.
std::string FailedTapeJson(const std::string& recording, const std::string& failure) {
    std::string json = "{\"recordings\": [";
    json.append(JsonString(FileNameToText(recording))).append("], \"failed\": ");
    return json.append(JsonString(failure)).append("}\n");
}

// "3 of 12 tapes rescued" on stderr while the box runs, when that is a terminal.
class BoxProgress {
public:
    BoxProgress(size_t tapes, bool shown) : Tapes(tapes), Shown(shown) {}
    ~BoxProgress() { Clear(); }
    void Show(size_t done) {
        if (!Shown) return;
        const std::string text = std::to_string(done) + " of " + std::to_string(Tapes) +
                                 (Tapes == 1 ? " tape rescued" : " tapes rescued");
        Clear();
        WriteStderr(std::string("\r").append(text));
        Columns = CharCount(text);
    }
    void Clear() {
        if (Columns == 0) return;
        WriteStderr(BarEraser(Columns));
        Columns = 0;
    }

private:
    size_t Tapes;
    bool Shown;
    size_t Columns = 0;
};

}  // namespace

TapePlaces PlacesOf(const std::string& recording, const BoxOptions& options) {
    const std::string name = FileName(recording);
    TapePlaces places;
    if (!options.Directory.empty()) {
        places.Directory = InFolder(options.Directory, FolderPrefix(name + ".files"));
    }
    if (options.Tape.Page) {
        places.Page = SplitPath(*options.Tape.Page).Directory + name + ".html";
    }
    if (options.Tape.Pictures) {
        places.Pictures = InFolder(*options.Tape.Pictures, name + ".pictures");
    }
    return places;
}

int RunBoxRescue(const std::vector<std::string>& recordings, const BoxOptions& options,
                 bool quiet) {
    ConsoleReport console(quiet || options.Tape.Json, false);
    // The folders that hold the tapes' own, made when missing as a tape's own folder is.
    const bool madeParents = RunStepFrame("Rescue tapes", console, [&] {
        for (const std::optional<std::string>& parent :
             {std::optional<std::string>(options.Directory), options.Tape.Pictures}) {
            const std::string folder = FolderItself(parent.value_or(""));
            if (!folder.empty()) MakeDirectory(folder);
        }
    });
    if (!madeParents) return kExitFailed;
    const size_t count = recordings.size();
    std::vector<TapeResult> results(count);
    std::vector<bool> finished(count, false);
    size_t completed = 0;
    std::mutex lock, drawing;
    std::condition_variable done;
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next++) < count;) {
            TapeResult& result = results[i];
            RescueOne(recordings[i], options, drawing, result);
            result.Failure = RowFailure(result);
            result.Summary = SummaryOf(recordings[i], result.Run.Outcome, result.Failure);
            result.Run.Outcome = {};  // a box of long tapes keeps only their rows
            std::lock_guard<std::mutex> guard(lock);
            finished[i] = true;
            ++completed;
            done.notify_one();
        }
    };
    std::vector<std::thread> pool;
    const size_t threads = std::clamp<size_t>(options.Threads, 1, count);
    try {
        for (size_t t = 0; t < threads; ++t) pool.emplace_back(work);
    } catch (const std::system_error&) {
        // As many as the system gives; with none, the tapes one after the other here.
        if (pool.empty()) work();
    }

    // Each tape's lines whole, in the order given, as soon as those before it are out.
    BoxProgress progress(count, ProgressWanted());
    progress.Show(0);
    for (size_t printed = 0, shown = 0; printed < count;) {
        size_t ready = printed, now = 0;
        {
            std::unique_lock<std::mutex> guard(lock);
            done.wait(guard, [&] { return finished[printed] || completed != shown; });
            while (ready < count && finished[ready]) ++ready;
            now = shown = completed;
        }
        if (ready > printed) progress.Clear();
        for (; printed < ready; ++printed) {
            const TapeResult& result = results[printed];
            for (const std::string& line : result.Report.Lines) console.AddLine(line);
            // A line for each tape, so that the lines stand for the recordings in order.
            if (options.Tape.Json) {
                WriteStdout(!result.Run.Json.empty()
                                ? result.Run.Json
                                : FailedTapeJson(recordings[printed], result.Failure));
            }
        }
        progress.Show(now);
    }
    for (std::thread& thread : pool) thread.join();
    progress.Clear();

    int status = kExitSuccess;
    std::vector<TapeSummary> tapes;
    std::vector<IndexRow> rows;
    for (size_t i = 0; i < count; ++i) {
        if (Severity(results[i].Run.Status) > Severity(status)) status = results[i].Run.Status;
        tapes.push_back(results[i].Summary);
        const std::optional<std::string> page = PlacesOf(recordings[i], options).Page;
        rows.push_back({tapes.back(), results[i].Run.PageWritten ? FileName(*page) : ""});
    }
    if (!quiet && !options.Tape.Json) {
        WriteStdout(std::string("\n").append(TapeSummaryTable(tapes)));
    }
    if (options.Tape.Page && !WriteBoxIndex(*options.Tape.Page, rows, console)) {
        status = kExitFailed;
    }
    return status;
}
