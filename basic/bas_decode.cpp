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
