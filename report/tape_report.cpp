/*
 * Turns the outcome of a tape rescue into one HTML page with its pictures embedded, or into a
 * folder of PNG pictures, each run as a step that reports to the log. For the page, PageBuilder
 * first finds the damaged spots, sets room aside for the text, then spends a byte budget on
 * levels, histograms and damaged frames in that order; a spot that gets no figure goes to a table
 * at the end. For the folder, PictureFilesOf plans names and DrawPictureFile draws one planned
 * entry at a time, so both must be given the same outcome. Both writers check their targets
 * against the recordings before they draw.
 */
#include "report/tape_report.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "container/tape.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/folder_outputs.h"
#include "core/folder_paths.h"
#include "core/joined_text.h"
#include "core/log_lines.h"
#include "core/number_text.h"
#include "core/step_frame.h"
#include "report/html_text.h"
#include "report/page_head.h"
#include "report/tape_pictures.h"
#include "rescue/damage_text.h"
#include "rescue/frame_runs.h"
#include "text/cp866.h"

namespace {

// Only a count of 1 takes the singular: 1 gives "1 file", 0 gives "0 files". The words may carry a
// verb as well, as in "damaged spot is" and "damaged spots are".
std::string Plural(size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

// Takes plain text and escapes it here; a cell that holds markup, such as the name in its code
// element, has to call Element directly.
std::string Cell(const std::string& text) { return Element("td", EscapedText(text)); }

// A cell that may wrap: a path anywhere (it has no spaces), a sentence at its spaces.
std::string PathCell(const std::string& path) {
    return Element("td", EscapedText(path), "class=\"path\"");
}
std::string SentenceCell(const std::string& text) {
    return Element("td", EscapedText(text), "class=\"text\"");
}

// The picture as an image of its own size, its SVG document in a data URI.
std::string Image(const Picture& picture, const std::string& title) {
    // The type must match the bytes that follow it in the data URI, so it is taken from the
    // picture itself and not from what the caller asked for.
    const char* type = picture.Format == PictureFormat::Svg ? "image/svg+xml" : "image/png";
    return "<img width=\"" + std::to_string(picture.Width) + "\" height=\"" +
           std::to_string(picture.Height) + "\" alt=\"" + EscapedText(title) + "\" src=\"data:" +
           type + ";base64," + Base64(picture.Bytes) + "\">";
}

// The bits of a frame as text, the doubtful ones marked: "start 0 · data 1 0 0 0? ...".
std::string BitsCaption(const FrameWaveform& waveform) {
    // Cell 0 is the start bit, 1 to 8 are the data bits and 9 and 10 the stop bits. The result is
    // markup, not text, so the caller puts it into its element without escaping it again.
    auto bit = [&](int cell) {
        std::string text = std::to_string(waveform.CellBit(cell));
        const bool framing = cell == 0 || cell > 8;
        // The framing bits have known values, 0 for start and 1 for stop, so a wrong one is marked
        // even if it was read clearly. A start cell that clearly reads 1 appears as a marked "1"
        // without a question mark; an unclear data bit 0 appears as a marked "0?".
        const bool wrong = framing && waveform.CellBit(cell) != (cell == 0 ? 0 : 1);
        if (waveform.CellUnclear(cell)) text += "?";
        return waveform.CellUnclear(cell) || wrong ? "<span class=\"doubt\">" + text + "</span>"
                                                  : text;
    };
    std::string caption = "start bit ";
    caption += bit(0);
    caption += " · data bits (b0 first)";
    for (int cell = 1; cell <= 8; ++cell) caption.append(" ").append(bit(cell));
    caption.append(" · stop bits ").append(bit(9)).append(" ").append(bit(10));
    return caption.append(" · byte ").append(ByteToHex(waveform.Byte)).append("h");
}

// The page's parts, each built as the budget allows.
class PageBuilder {
public:
    PageBuilder(const RescueRequest& request, const RescueOutcome& outcome, StepReport& report,
                size_t budget)
        : Request(request), Outcome(outcome), Report(report), Budget(budget) {}

    ReportPage Build() {
        // This has to run first: the summary in Head reads Page.Spots, and the later steps find a
        // file's spots in Spots by the file's index.
        for (const RescuedFile& file : Outcome.Files) {
            Spots.push_back(DamageSpotsOf(file));
            Page.Spots += Spots.back().size();
        }
        // Every picture that may be drawn, for the progress.
        uint64_t pictures = Outcome.Levels.size() + Outcome.Files.size();
        for (size_t i = 0; i < Outcome.Files.size(); ++i) {
            // Spots without a kept signal are left out, as SpotFigure never calls Drawn for them;
            // otherwise the progress would stop short of its total.
            for (const DamageSpot& spot : Spots[i]) pictures += WaveformOf(Outcome.Files[i], spot) != nullptr;
        }
        ProgressMeter progress(Report, pictures);
        // The meter is a local of Build, so the pointer is good only until Build returns. Drawn
        // must not be called from anywhere else.
        Progress = &progress;

        const std::string head = Head();
        const std::string tables = FilesTable();
        // The rows of the spots without a picture, kept free until a spot gets one.
        for (size_t i = 0; i < Outcome.Files.size(); ++i) {
            // Each row is measured as ListedRow will write it, so that SpotFigure can later
            // release exactly the same number of bytes.
            for (const DamageSpot& spot : Spots[i]) RowsReserve += ListedRow(i, spot).size();
        }
        // These parts are on the page whatever the budget is, so they are charged before the first
        // picture is tried.
        Used = head.size() + tables.size() + kTailReserve;
        // The level and every file's histogram come first; the damaged spots' frames take
        // what is left.
        std::string body = LevelSection();
        // The histograms are made here and not in FileSections, so that a file with many damaged
        // spots cannot use up the room for the histogram of a file after it. They wait in
        // Histograms until their section is written.
        for (size_t i = 0; i < Outcome.Files.size(); ++i) {
            const Picture histogram = HalfWavePicture(Outcome, i + 1, PictureFormat::Svg);
            Drawn();
            Histograms.push_back(Fit(histogram, FileInMessage(Outcome.Files[i].File, i + 1) +
                                                    ": half-wave lengths", "", ""));
        }
        body += FileSections();
        // Must follow FileSections, which fills Unpictured and WithoutSignal as it goes through
        // the spots.
        const std::string listed = UnpicturedSection();
        Page.Html = head + tables + body + listed + "</body>\n</html>\n";
        return Page;
    }

private:
    // The closing lines and the line that counts the spots without a picture.
    static constexpr size_t kTailReserve = 1024;

    std::string Head() const {
        const std::string title = "Rescue of " + RecordingsText(Request.Recordings);
        std::string html = PageHead(title) + Element("p", EscapedText(Summary())) +
                           "\n<h2>Recordings</h2>\n<ul>\n";
        for (size_t t = 0; t < Outcome.Takes.size(); ++t) {
            std::string line = Outcome.Takes[t];
            // Levels may be shorter than Takes, and a take may have no length; such a take is
            // listed by name alone.
            if (t < Outcome.Levels.size() && Outcome.Levels[t].Seconds > 0) {
                line += ": " + ClockText(Outcome.Levels[t].Seconds);
            }
            html += Element("li", EscapedText(line)) + "\n";
        }
        return html + "</ul>\n";
    }

    // Reads Page.Spots, so Build must have counted the spots before Head asks for this text.
    std::string Summary() const {
        if (Outcome.Files.empty()) {
            return "No file was found on the tape in " + RecordingsText(Request.Recordings) + ".";
        }
        const DamageTotals totals = DamageTotalsOf(Outcome.Files);
        return Plural(Outcome.Files.size(), "file", "files") + " found, " +
               DamagedFilesText(totals,
                                " in " + Plural(Page.Spots, "damaged spot", "damaged spots")) +
               MendedFramesText(totals) + ".";
    }

    // The fields of the JSON report, and the level and signal-to-noise ratio measured.
    std::string FilesTable() const {
        std::string html = "<h2>Files</h2>\n";
        if (Outcome.Files.empty()) return html + "<p>None.</p>\n";
        html += "<table>\n<tr><th>#</th><th>type</th><th>name</th><th>baud</th><th>start s</th>"
                "<th>end s</th><th>bytes</th><th>damaged frames</th><th>mended frames</th>"
                "<th>load</th><th>end address</th><th>exec</th><th>level dBFS</th>"
                "<th>SNR dB</th><th>path</th></tr>\n";
        for (size_t i = 0; i < Outcome.Files.size(); ++i) {
            const RescuedFile& file = Outcome.Files[i];
            const TapeFile& tapeFile = file.File;
            // Addresses are shown only for a binary file whose data was found. In other rows these
            // three cells stay empty, and a file without data has "-" for its size, which keeps it
            // apart from a file of 0 bytes.
            const bool binary = tapeFile.Kind == TapeFileKind::Binary && !file.NoData;
            auto number = [](const std::string& text) { return Element("td", EscapedText(text), "class=\"n\""); };
            html += "<tr>" + number(std::to_string(i + 1)) + Cell(std::string(KindText(tapeFile.Kind))) +
                    Element("td", Element("code", EscapedText(TapeBytesToText(tapeFile.Name)))) +
                    number(std::to_string(std::lround(std::isfinite(file.Baud) ? file.Baud : 0))) +
                    number(FixedText(file.Start, 2)) + number(FixedText(file.End, 2)) +
                    number(file.NoData ? "-" : std::to_string(tapeFile.Data.size())) +
                    number(std::to_string(file.Damage.size())) +
                    number(std::to_string(file.Mended.size())) +
                    Cell(binary ? AddressText(tapeFile.Start) : "") +
                    Cell(binary ? AddressText(tapeFile.End) : "") +
                    Cell(binary ? AddressText(tapeFile.Exec) : "") +
                    number(FixedText(LevelDecibels(file.Level), 1)) +
                    number(FixedText(file.SignalToNoise, 1));
            // Only the first path of a file is shown. The index is checked against Paths too, as
            // that list may be shorter than Files or hold an empty entry.
            const bool hasPath = i < Outcome.Paths.size() && !Outcome.Paths[i].empty();
            html += (hasPath ? PathCell(FileNameToText(Outcome.Paths[i][0]))
                             : SentenceCell("none: a header without its data block")) +
                    "</tr>\n";
        }
        return html + "</table>\n";
    }

    // A picture when it fits the budget, leaving room for the rows still to be listed.
    std::optional<std::string> Fit(const Picture& picture, const std::string& title,
                                   const std::string& before, const std::string& after,
                                   size_t rowFreed = 0) {
        // The figure is put together in full before it is weighed, so the base64 text, the
        // captions and the tags all count, not just the picture's own bytes.
        const std::string figure = "<figure>" + before + Image(picture, title) + after + "</figure>\n";
        // With a budget of 1000, 600 used, 200 reserved and a figure of 250 that frees a row of
        // 100, the sum is 600 + 250 + 200 - 100 = 950, so it fits. Afterwards 850 is used and 100
        // reserved, again 950. The subtraction cannot wrap, since the freed row is still part of
        // RowsReserve. On a refusal neither counter changes.
        if (Used + figure.size() + RowsReserve - rowFreed > Budget) return std::nullopt;
        Used += figure.size();
        RowsReserve -= rowFreed;
        return figure;
    }

    // Called once for each picture counted in Build, whether it was placed on the page, was too
    // large or was skipped, so that the progress ends at its total.
    void Drawn() { Progress->Update(++PicturesDrawn); }

    std::string LevelSection() {
        std::string html = "<h2>Level along the recording</h2>\n";
        for (size_t t = 0; t < Outcome.Levels.size(); ++t) {
            const Picture picture = LevelPicture(Outcome, t, PictureFormat::Svg);
            Drawn();
            const std::string take = t < Outcome.Takes.size() ? Outcome.Takes[t] : std::string();
            // A level that does not fit does not stop the next one, which may be smaller; Full
            // concerns the damaged frames only.
            if (auto figure = Fit(picture, "Level along " + take, "", "")) {
                html += *figure;
            } else {
                html += Element("p", EscapedText("The level along " + take +
                                                 " is not pictured: the page is full.")) + "\n";
            }
        }
        return html;
    }

    std::string FileSections() {
        std::string html;
        for (size_t i = 0; i < Outcome.Files.size(); ++i) {
            const RescuedFile& file = Outcome.Files[i];
            const std::string name = FileInMessage(file.File, i + 1);
            html += Element("h2", EscapedText(name)) + "\n";
            // Histograms has one entry per file in the order of Outcome.Files; an empty entry
            // means that the histogram was drawn but did not fit.
            if (const std::optional<std::string>& figure = Histograms[i]) {
                html += *figure;
            } else {
                html += "<p>The half-wave lengths are not pictured: the page is full.</p>\n";
            }
            const std::vector<DamageSpot>& spots = Spots[i];
            if (spots.empty()) continue;
            html += Element("p", EscapedText(Plural(spots.size(), "damaged spot", "damaged spots") +
                                             ", " + Plural(file.Damage.size(), "frame", "frames"))) +
                    "\n";
            // Each spot must pass through SpotFigure exactly once: it either adds a figure and
            // frees the spot's row, or puts the spot on the list.
            for (size_t s = 0; s < spots.size(); ++s) html += SpotFigure(i, s);
        }
        return html;
    }

    // A damaged spot's frame, or nothing: it is listed at the end then.
    std::string SpotFigure(size_t file, size_t s) {
        const DamageSpot& spot = Spots[file][s];
        const FrameWaveform* waveform = WaveformOf(Outcome.Files[file], spot);
        // With no signal there is nothing to draw. The spot's row stays in the reserve, as it will
        // be listed, and the separate count lets the end section give the right reason.
        if (!waveform) {
            Unpictured.emplace_back(file, s);
            ++WithoutSignal;
            return {};
        }
        // Saves the work of drawing frames that would not be placed. The skipped picture still
        // counts as done for the progress.
        if (Full) {
            Unpictured.emplace_back(file, s);
            Drawn();
            return {};
        }
        const Picture picture = WaveformPicture(Outcome, file + 1, spot, *waveform, PictureFormat::Svg);
        Drawn();
        const std::string title = DamageSpotText(Outcome, file + 1, spot);
        const std::string heading =
            Element("figcaption", EscapedText("Damaged spot " + std::to_string(s + 1) + ": " + title));
        const std::string bits = Element("figcaption", BitsCaption(*waveform));
        // A pictured spot needs no row at the end, so its row's bytes go towards its own figure.
        if (auto figure = Fit(picture, title, heading, bits, ListedRow(file, spot).size())) {
            ++Page.PicturedSpots;
            return *figure;
        }
        // The pictures of the spots after it are as large: the rest are listed.
        Full = true;
        Unpictured.emplace_back(file, s);
        return {};
    }

    // Used to measure the reserve, to release it and to write the row. All three must get the same
    // text for a spot, or RowsReserve no longer adds up.
    std::string ListedRow(size_t file, const DamageSpot& spot) const {
        return "<tr>" + SentenceCell(DamageSpotText(Outcome, file + 1, spot)) + "</tr>\n";
    }

    std::string UnpicturedSection() const {
        if (Unpictured.empty()) return {};
        std::string html = "<h2>Damaged spots without a picture</h2>\n";
        // Each spot counted in WithoutSignal is also in Unpictured, so this cannot go below zero.
        // With 12 unpictured and 3 without signal, 9 are put down to the page's size.
        const size_t pastBudget = Unpictured.size() - WithoutSignal;
        std::vector<std::string> reasons;
        if (pastBudget > 0) {
            reasons.push_back(std::to_string(pastBudget) + " past what the page holds (" +
                              FixedText(double(Budget) / 1e6, 1) + " MB)");
        }
        if (WithoutSignal > 0) {
            reasons.push_back(std::to_string(WithoutSignal) + " of which the decoder kept no signal");
        }
        // The verb follows the total, not the number left out: 1 of 5 reads "1 of 5 damaged spots
        // are not pictured".
        html += Element("p", EscapedText(std::to_string(Unpictured.size()) + " of " +
                                         Plural(Page.Spots, "damaged spot is", "damaged spots are") +
                                         " not pictured: " + Joined(reasons, ", ") + ".")) +
                "\n<table>\n";
        // The rows are in tape-file order, as SpotFigure added them. The reserve counted a row for
        // every spot, so stopping at kListedSpots can only leave room over.
        for (size_t k = 0; k < Unpictured.size() && k < kListedSpots; ++k) {
            const auto [file, s] = Unpictured[k];
            html += ListedRow(file, Spots[file][s]);
        }
        html += "</table>\n";
        if (Unpictured.size() > kListedSpots) {
            html += Element("p", EscapedText(std::to_string(Unpictured.size() - kListedSpots) +
                                             " more are not listed here; the log and --json "
                                             "give every damaged frame.")) +
                    "\n";
        }
        return html;
    }

    // The request, outcome and report are held by reference and must outlive the builder.
    // TapeReportPage makes a new builder for each page, which matters because Build appends to the
    // members below and would double them on a second call.
    const RescueRequest& Request;
    const RescueOutcome& Outcome;
    StepReport& Report;
    size_t Budget;
    ReportPage Page;
    std::vector<std::vector<DamageSpot>> Spots;  // per file
    std::vector<std::optional<std::string>> Histograms;  // per file, when it fits
    ProgressMeter* Progress = nullptr;
    uint64_t PicturesDrawn = 0;
    // Starts with the head, the files table and kTailReserve, then grows by each figure that Fit
    // accepts.
    size_t Used = 0;         // bytes of the page so far
    size_t RowsReserve = 0;  // the rows of the spots not pictured yet
    bool Full = false;       // no further frame is pictured
    std::vector<std::pair<size_t, size_t>> Unpictured;  // file, spot
    size_t WithoutSignal = 0;
};

// Pads with zeros on the left and never cuts: 7 at width 3 gives "007", 12 at width 1 stays "12".
// The comparison comes before the subtraction because size_t would wrap.
std::string Digits(size_t number, size_t width) {
    std::string digits = std::to_string(number);
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

// Both writers pass their targets through here before they draw or open anything, so that the
// recording the outcome came from is not replaced by its own report or picture.
void RefuseRecording(const RescueRequest& request, const std::string& path) {
    ThrowIfRefused(RecordingRefusal(request, path));
}

}  // namespace

// An empty result means that the path may be written. Otherwise the text names the first recording
// that is the same file as the path.
std::string RecordingRefusal(const RescueRequest& request, const std::string& path) {
    for (const std::string& recording : request.Recordings) {
        if (IsSameFile(recording, path)) {
            return "Cannot write " + FileNameToText(path) + ": it is the recording " +
                   FileNameToText(recording);
        }
    }
    return {};
}

ReportPage TapeReportPage(const RescueRequest& request, const RescueOutcome& outcome,
                          StepReport& report, size_t budget) {
    return PageBuilder(request, outcome, report, budget).Build();
}

std::vector<PictureFile> PictureFilesOf(const RescueOutcome& outcome) {
    std::vector<PictureFile> files;
    for (size_t t = 0; t < outcome.Levels.size(); ++t) {
        // The first take has no number and the others count from 2: "level.png", "level-2.png",
        // "level-3.png". The fields that a kind does not use are set to 0.
        files.push_back({t == 0 ? "level.png" : "level-" + std::to_string(t + 1) + ".png",
                         PictureFile::Level, t, 0, 0});
    }
    for (size_t i = 0; i < outcome.Files.size(); ++i) {
        const RescuedFile& file = outcome.Files[i];
        const std::string stem = RescuedFileStem(file, i + 1);
        files.push_back({stem + "-halfwaves.png", PictureFile::HalfWaves, 0, i + 1, 0});
        const std::vector<DamageSpot> spots = DamageSpotsOf(file);
        // The width comes from the number of spots, so that names sort in spot order: with 12
        // spots they run from "01" to "12".
        const size_t width = std::to_string(spots.size()).size();
        for (size_t s = 0; s < spots.size(); ++s) {
            // A skipped spot keeps its number, so the names may have gaps, but the number in a
            // name agrees with "Damaged spot N" on the page. The entry itself stores the spot
            // counted from 0, while the file index counts from 1.
            if (!WaveformOf(file, spots[s])) continue;
            files.push_back({stem + "-damage-" + Digits(s + 1, width) + ".png", PictureFile::Waveform,
                             0, i + 1, s});
        }
    }
    return files;
}

// Expects an entry that PictureFilesOf made from this same outcome. Take, Index and Spot are used
// as indexes without a check.
Picture DrawPictureFile(const RescueOutcome& outcome, const PictureFile& file, PictureFormat format) {
    switch (file.Of) {
        case PictureFile::Level: return LevelPicture(outcome, file.Take, format);
        case PictureFile::HalfWaves: return HalfWavePicture(outcome, file.Index, format);
        case PictureFile::Waveform: break;
    }
    // Index counts from 1, hence the subtraction. The spots are worked out again from the file,
    // and the waveform pointer can be followed because PictureFilesOf makes no entry for a spot
    // without one.
    const RescuedFile& rescued = outcome.Files[file.Index - 1];
    const DamageSpot spot = DamageSpotsOf(rescued)[file.Spot];
    return WaveformPicture(outcome, file.Index, spot, *WaveformOf(rescued, spot), format);
}

bool WriteTapeReport(const std::string& path, const RescueRequest& request,
                     const RescueOutcome& outcome, StepReport& report) {
    return RunStepFrame("Write report", report, [&] {
        RefuseRecording(request, path);
        ReportPage page;
        // Only a failure while the page is built gets the path added to its text here.
        try {
            page = TapeReportPage(request, outcome, report);
        } catch (const StepFailure& failure) {
            throw StepFailure{"Cannot write " + FileNameToText(path) + ": " + failure.Text};
        }
        // Opened once the whole page is in memory, so a failure while drawing happens before any
        // output is begun.
        OutputFile output(path);
        output.Write(page.Html.data(), page.Html.size());
        output.Commit();
        std::string line = "Wrote the report " + FileNameToText(path);
        // The log says so when spots lack a picture, for either reason: no kept signal or no room.
        if (page.PicturedSpots < page.Spots) {
            line += "; " + std::to_string(page.Spots - page.PicturedSpots) + " of " +
                    Plural(page.Spots, "damaged spot is", "damaged spots are") +
                    " not pictured there";
        }
        report.AddLine(BulletLine(line));
    });
}

bool WriteTapePictures(const std::string& directory, const RescueRequest& request,
                       const RescueOutcome& outcome, StepReport& report) {
    return RunStepFrame("Write pictures", report, [&] {
        const std::string folder = FolderItself(directory);
        const std::string shown = FileNameToText(FolderPrefix(folder));
        const std::vector<PictureFile> files = PictureFilesOf(outcome);
        // The whole set is checked before the first picture is drawn, so one clash with a
        // recording stops the step with nothing written.
        for (const PictureFile& file : files) RefuseRecording(request, InFolder(folder, file.Name));
        // The pictures replace files of their names, but never follow a link out of the
        // folder; they all take their names together, once every one is written.
        FolderOutputs outputs(true);
        ProgressMeter progress(report, files.size());
        outputs.WriteAll([&](FolderOutputs&) {
            for (size_t k = 0; k < files.size(); ++k) {
                // The picture lives for one pass of the loop, so only one drawn picture is held
                // here at a time.
                Picture picture;
                try {
                    picture = DrawPictureFile(outcome, files[k], PictureFormat::Png);
                } catch (const StepFailure& failure) {
                    throw StepFailure{"Cannot write the pictures into " + shown + ": " +
                                      failure.Text};
                }
                // Once there is a picture to put in it.
                if (k == 0) {
                    MakeDirectory(folder);
                    std::vector<std::string> targets;
                    for (const PictureFile& file : files) {
                        targets.push_back(InFolder(folder, file.Name));
                    }
                    outputs.CheckTargets(targets);
                }
                // The picture's bytes are viewed as uint8_t without a copy, so the picture must
                // stay alive until WriteFile returns.
                const auto* bytes = reinterpret_cast<const uint8_t*>(picture.Bytes.data());
                outputs.WriteFile(InFolder(folder, files[k].Name),
                                  std::span(bytes, picture.Bytes.size()));
                progress.Update(k + 1);
            }
        });
        report.AddLine(BulletLine("Wrote " + Plural(files.size(), "picture", "pictures") +
                                  " into " + shown));
    });
}
