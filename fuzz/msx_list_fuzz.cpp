// The MSX lister and the dialect choice on arbitrary program images: any bytes list without
// a crash or a hang, memory stays bounded, the choice made while listing is the survey's, and
// the survey walks the same lines as the listers.
#include <cstdlib>
#include <span>

#include "basic/detokenizer.h"
#include "basic/program_lister.h"
#include "basic/program_survey.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StepNames names = NamesWithInput(data, size, "CAS");
    std::string image = DerivedName(names.FileName, "CAS");
    SilentReport report;
    for (DialectChoice choice : {DialectChoice::Msx, DialectChoice::Auto}) {
        for (bool utf8 : {false, true}) {
            InputFile input(image);
            ProgressMeter progress(report, input.Size());
            ListingStyle style;
            style.Utf8 = utf8;
            size_t written = 0;
            ProgramListing listing = WriteProgramListing(
                input, choice, style, progress, [&](std::string_view piece) {
                    if (piece.size() > kMaxMsxLineText * 4 + 64) std::abort();  // one line at most
                    written += piece.size();
                });
            if (listing.Reason.empty()) std::abort();
            if (choice == DialectChoice::Msx && listing.Dialect != BasicDialect::Msx) std::abort();
            if (choice == DialectChoice::Auto &&
                listing.Dialect != ChooseDialect(SurveyProgram(std::span(data, size))).Dialect) {
                std::abort();
            }
            if (listing.CutLines > 0 && !listing.FirstCutLine) std::abort();
            (void)ListingWarnings(listing, image);
            (void)written;
        }
    }
    // The lines the survey read whole are those the listers list whole, while the image is
    // no longer than the survey reads.
    if (size <= kSurveyedText) {
        ProgramSurvey survey = SurveyProgram(std::span(data, size));
        for (DialectChoice choice : {DialectChoice::Korvet, DialectChoice::Msx}) {
            InputFile input(image);
            ProgressMeter progress(report, input.Size());
            size_t lines = 0;
            ProgramListing listing = ListProgramIn(input, choice, progress,
                                                   [&](uint16_t, std::string_view) { ++lines; });
            if (listing.End.LineNumber) --lines;  // the one the file cut
            const DialectReading& reading =
                choice == DialectChoice::Korvet ? survey.Korvet : survey.Msx;
            if (lines != reading.Lines) std::abort();
        }
    }
    return 0;
}
