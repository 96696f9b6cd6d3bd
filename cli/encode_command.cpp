// tapirex-cli encode: a source file becomes its tape recording, as File > New does it.
#include <string>

#include "core/names.h"
#include "cli/command_line.h"
#include "cli/console_report.h"
#include "encode/encoders.h"

namespace {

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::optional<EncoderKind> KindOfTypeName(std::string_view type) {
    if (type == "text") return EncoderKind::Text;
    if (type == "basic") return EncoderKind::Basic;
    if (type == "binary") return EncoderKind::Binary;
    return std::nullopt;
}

int RunEncode(const CommandArgs& args) {
    const std::string& source = args.Files.front();
    EncoderKind kind;
    if (auto type = args.Value("--type")) {
        auto chosen = KindOfTypeName(*type);
        if (!chosen) return UsageError("unknown --type " + *type + " (text, basic or binary)");
        kind = *chosen;
    } else {
        // As File > New chooses, but a lower-case extension counts as well.
        kind = ChooseEncoder(UpperAscii(ExtOf(source)));
        if (kind == EncoderKind::None) {
            return UsageError("cannot tell the kind of " + source +
                              " from its extension; accepted are .TXT .BAS .PAS .DOC (text), "
                              ".CAS (BASIC image) and .COM .BIN (machine code), or give --type");
        }
    }
    StepNames names;
    names.FileName = source;
    ConsoleReport report(args.Quiet, ProgressWanted());
    return RunEncoderOfKind(kind, source, names, report) ? kExitSuccess : kExitFailed;
}

constexpr std::string_view kValueOptions[] = {"--type"};

}  // namespace

const Command kEncodeCommand{
    "encode",
    "encode SOURCE [--type text|basic|binary]",
    "write the tape recording of SOURCE as its name with .RAW",
    "The kind of tape file follows from the extension, in any letter case:\n"
    "  .TXT .BAS .PAS .DOC   ASCII text (a BASIC listing in plain text, too)\n"
    "  .CAS                  tokenized BASIC program image\n"
    "  .COM .BIN             machine code, loaded and started at 9000h\n"
    "                        (at most 28672 bytes)\n"
    "--type text|basic|binary chooses the kind whatever the extension.\n"
    "An existing recording of that name is replaced once the new one is complete.\n",
    kValueOptions,
    RunEncode,
};
