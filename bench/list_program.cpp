// Lists a program image in a dialect to stdout, as the BAS file holds it, through the one
// call the listing commands make: for timing the MSX lister beside the Korvet's while no
// command takes a dialect yet. Warnings go to stderr.
// Usage: list_program IMAGE korvet|msx|auto
#include <cstdio>
#include <string>

#include "basic/program_lister.h"

namespace {

struct NoReport : StepReport {
    void AddLine(std::string_view) override {}
    void Begin(std::string_view) override {}
    void SetValue(int) override {}
    void End() override {}
};

}  // namespace

int main(int argc, char** argv) {
    std::optional<DialectChoice> choice = argc == 3 ? ParseDialectChoice(argv[2]) : std::nullopt;
    if (!choice) {
        std::fputs("Usage: list_program IMAGE korvet|msx|auto\n", stderr);
        return 2;
    }
    try {
        InputFile image(argv[1]);
        NoReport silent;
        ProgressMeter progress(silent, image.Size());
        std::string pending;
        auto flush = [&] {
            std::fwrite(pending.data(), 1, pending.size(), stdout);
            pending.clear();
        };
        auto put = [&](std::string_view piece) {
            pending.append(piece);
            if (pending.size() >= 256 * 1024) flush();
        };
        ProgramListing listing = WriteProgramListing(image, *choice, ListingStyle{}, progress, put);
        flush();
        for (const std::string& warning : ListingWarnings(listing, image.Name())) {
            std::fprintf(stderr, "%s\n", warning.c_str());
        }
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
