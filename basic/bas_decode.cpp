#include "basic/bas_decode.h"

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/number_text.h"
#include "basic/program_lister.h"

bool BasDecode(StepNames& names, StepReport& report) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    names.CasName = DerivedName(names.FileName, "CAS");
    log("Open file " + FileNameToText(names.CasName) + " for reading");
    names.BasName = DerivedName(names.FileName, "BAS");
    log("Processing BAS file create " + FileNameToText(names.BasName));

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
                      log("BAS file " + FileNameToText(names.BasName) + " create succesfully!!!");
                  }};
    return RunFileStep(step, report);
}

bool BasDecodeIn(StepNames& names, StepReport& report, DialectChoice choice) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    names.CasName = DerivedName(names.FileName, "CAS");
    log("Open file " + FileNameToText(names.CasName) + " for reading");
    names.BasName = DerivedName(names.FileName, "BAS");
    log("Write the BASIC listing to " + FileNameToText(names.BasName));

    FileStep step{"List BASIC program", names.CasName, names.BasName, nullptr,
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
                      log("BASIC listing " + FileNameToText(names.BasName) + " written");
                  }};
    return RunFileStep(step, report);
}
