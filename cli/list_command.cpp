// tapirex-cli list: the listing of a program image, straight to stdout.
#include <cstdio>
#include <string>

#include "text/cp866.h"
#include "core/file_step.h"
#include "basic/program_lister.h"
#include "cli/command_line.h"

namespace {

// The listing goes out in large blocks.
class StdoutWriter {
public:
    ~StdoutWriter() { Flush(); }
    void Put(std::string_view bytes) {
        Pending.append(bytes);
        if (Pending.size() >= kBlock) Flush();
    }
    void Flush() {
        std::fwrite(Pending.data(), 1, Pending.size(), stdout);
        Pending.clear();
        std::fflush(stdout);
    }

private:
    static constexpr size_t kBlock = 256 * 1024;
    std::string Pending;
};

int RunList(const CommandArgs& args) {
    const bool utf8 = args.Flag("--utf8");
    try {
        InputFile image(args.Files.front());
        if (std::string refusal = EmptyInputRefusal(image); !refusal.empty()) {
            std::fprintf(stderr, "%s\n", refusal.c_str());
            return kExitFailed;
        }
        NullReport silent;  // no log and no progress: it is fast, and stdout carries the text
        StdoutWriter out;
        ProgressMeter progress(silent, image.Size());
        ListingEnd end = ListProgram(image, progress, [&](uint16_t number, std::string_view text) {
            // As the BAS file holds it, or readable in a terminal: through the code page,
            // with the terminal's line end.
            auto put = [&](std::string_view piece) { out.Put(piece); };
            if (utf8) {
                PutListingLine(number, TapeBytesToText(text), "\n", put);
            } else {
                PutListingLine(number, text, kListingLineEnd, put);
            }
        });
        out.Flush();
        if (end.Early) std::fprintf(stderr, "%s\n", EarlyEndWarning(end, image.Name()).c_str());
    } catch (const FileError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return kExitFailed;
    }
    if (std::ferror(stdout)) return kExitFailed;
    return kExitSuccess;
}

constexpr std::string_view kFlags[] = {"--utf8"};

}  // namespace

const Command kListCommand{
    "list", "list IMAGE [--utf8]", "print the listing of a tokenized BASIC image",
    "Writes the listing of the program image IMAGE (a .CAS file) to stdout, as the\n"
    "BAS file holds it: code page 866 bytes with CR LF line ends. --utf8 shows it\n"
    "for a terminal instead: UTF-8 text, LF line ends.\n"
    "A warning goes to stderr when the image ends inside a line.\n",
    {}, RunList, kFlags};
