#include "basic/bas_decode.h"

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/log_lines.h"
#include "core/number_text.h"
#include "basic/program_lister.h"

namespace {

// The CAS and BAS names beside the current file, stored in `names`.
void NameListingFiles(StepNames& names) {
    names.CasName = DerivedName(names.FileName, "CAS");
    names.BasName = DerivedName(names.FileName, "BAS");
}

// The step's opening lines, once the CAS file opened: the file it reads, then `writing`
// and the BAS name.
std::function<void()> OpeningLines(const StepNames& names, StepReport& report,
                                   std::string_view writing) {
    return [&names, &report, writing] {
        report.AddLine(BulletLine("Open file " + FileNameToText(names.CasName) + " for reading"));
        report.AddLine(BulletLine(std::string(writing) + FileNameToText(names.BasName)));
    };
}

}  // namespace

bool BasDecode(StepNames& names, StepReport& report) {
    NameListingFiles(names);
    FileStep step{"Process BAS file create", names.CasName, names.BasName, nullptr,
                  [&](InputFile& image, OutputFile& listing) {
                      ProgressMeter progress(report, image.Size());
                      ListingEnd end = ListProgram(
                          image, progress, [&](uint16_t number, std::string_view text) {
                              PutListingLine(number, text, kListingLineEnd,
                                             [&](std::string_view piece) {
                                                 listing.Write(piece.data(), piece.size());
                                             });
                          });
                      if (end.Early) report.AddLine(WarningLine(EarlyEndWarning(end, image.Name())));
                      listing.Commit();
                      report.AddLine(BulletLine("BAS file " + FileNameToText(names.BasName) +
                                                " create succesfully!!!"));
                  },
                  OpeningLines(names, report, "Processing BAS file create ")};
    return RunFileStep(step, report);
}

bool BasDecodeIn(StepNames& names, StepReport& report, DialectChoice choice) {
    NameListingFiles(names);
    FileStep step{
        "List BASIC program", names.CasName, names.BasName, nullptr,
        [&](InputFile& image, OutputFile& output) {
            ProgressMeter progress(report, image.Size());
            ProgramListing listing = WriteProgramListing(
                image, choice, ListingStyle{}, progress,
                [&](std::string_view piece) { output.Write(piece.data(), piece.size()); });
            for (const std::string& line : BulletLines(DialectLine(listing, image.Name()))) {
                report.AddLine(line);
            }
            for (const std::string& warning : ListingWarnings(listing, image.Name())) {
                report.AddLine(WarningLine(warning));
            }
            output.Commit();
            report.AddLine(
                BulletLine("BASIC listing " + FileNameToText(names.BasName) + " written"));
        },
        OpeningLines(names, report, "Write the BASIC listing to ")};
    return RunFileStep(step, report);
}
