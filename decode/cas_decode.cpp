// CAS/TXT/BIN decode: finds the header block in the bit text, reads the type and the
// tape name, and writes the file stored on the tape.
#include <array>
#include <optional>

#include "text/cp866.h"
#include "core/file_step.h"
#include "core/log_lines.h"
#include "core/step_frame.h"
#include "core/number_text.h"
#include "decode/decoders.h"
#include "decode/file_headers.h"
#include "decode/tape_reader.h"
#include "format/cassette.h"

namespace {

struct TapeKind {
    uint8_t TypeByte;
    std::string_view Extension;
    std::string_view Found;       // "Found MSX Basic file "
    bool CanRename;               // logs "You can rename it"
    std::string_view Processing;  // "Processing CAS file create "
};

constexpr TapeKind kKinds[] = {
    {cassette::kTypeBasic, "CAS", "Found MSX Basic file ", true, "Processing CAS file create "},
    {cassette::kTypeText, "TXT", "Found MSX Text file ", true, "Processing TXT file create "},
    {cassette::kTypeBinary, "BIN", "Found MSX binary file ", false, "Processing BIN file create "},
};

const TapeKind* KindOf(uint8_t typeByte) {
    for (const TapeKind& kind : kKinds) {
        if (kind.TypeByte == typeByte) return &kind;
    }
    return nullptr;
}

class CasDecoder {
public:
    CasDecoder(StepNames& names, StepReport& report, InputFile& input, ProgressMeter& progress,
               std::string_view rescueCommand)
        : Names(names), Report(report), Input(input), Tape(input, progress),
          RescueCommand(rescueCommand) {}

    CasDecodeResult Run();

private:
    void Log(const std::string& text) { Report.AddLine(BulletLine(text)); }
    void Warn(const std::string& text) { Report.AddLine(WarningLine(text)); }
    void WarnEarlyEnd(std::string_view where) {
        Warn("The tape in " + FileNameToText(Input.Name()) + " ends early: " + std::string(where));
    }
    uint8_t HeaderByte();
    std::optional<uint16_t> ReadAddress();
    void CopyBytes(OutputFile& output);
    void CopyText(OutputFile& output);
    bool CopyMachineCode(OutputFile& output);
    void WarnOfFurtherFiles(uint64_t dataStart);

    StepNames& Names;
    StepReport& Report;
    InputFile& Input;
    TapeReader Tape;
    std::string_view RescueCommand;
};

uint8_t CasDecoder::HeaderByte() {
    uint8_t byte;
    if (!Tape.ReadTapeByte(byte)) {
        throw StepFailure{"Cannot convert " + FileNameToText(Input.Name()) +
                          ": the tape ends inside its header block"};
    }
    return byte;
}

std::optional<uint16_t> CasDecoder::ReadAddress() {
    uint8_t low, high;
    if (!Tape.ReadTapeByte(low) || !Tape.ReadTapeByte(high)) return std::nullopt;
    return static_cast<uint16_t>(low | high << 8);
}

std::string AddressText(uint16_t address) {
    return ByteToHex(static_cast<uint8_t>(address >> 8)) +
           ByteToHex(static_cast<uint8_t>(address & 0xFF)) + "h";
}

// BASIC image and machine code: every byte to the end of the input.
void CasDecoder::CopyBytes(OutputFile& output) {
    for (uint8_t byte; Tape.ReadTapeByte(byte);) {
        Tape.UpdateProgress();
        output.WriteByte(byte);
    }
}

// Text: blocks of 256 bytes, each behind its own leader, up to the first 0x1A.
void CasDecoder::CopyText(OutputFile& output) {
    uint8_t blockCounter = 0;  // wraps at 256, the block size
    bool firstBlock = true;
    for (uint8_t byte;;) {
        if (blockCounter == 0 && !firstBlock && !Tape.SeekStartBit()) {
            WarnEarlyEnd("no further text block follows");
            return;
        }
        firstBlock = false;
        if (!Tape.ReadTapeByte(byte)) return;
        Tape.UpdateProgress();
        if (byte == cassette::kEndOfText) return;
        output.WriteByte(byte);
        ++blockCounter;
        if (Input.Position() >= Input.Size()) return;  // the tape ends with this block
    }
}

bool CasDecoder::CopyMachineCode(OutputFile& output) {
    auto load = ReadAddress();
    if (load) Log("Load addres is " + AddressText(*load));
    auto end = load ? ReadAddress() : std::nullopt;
    if (end) Log("End addres is " + AddressText(*end));
    auto exec = end ? ReadAddress() : std::nullopt;
    if (exec) Log("Exec addres is " + AddressText(*exec));
    if (!exec) {
        WarnEarlyEnd("the addresses of the machine code are cut short");
        return false;
    }
    CopyBytes(output);
    return true;
}

// The described chain reads the first file of a tape; the user should know when the tape
// holds more, and what reads them.
void CasDecoder::WarnOfFurtherFiles(uint64_t dataStart) {
    const uint64_t further = CountFileHeaders(Input.Name(), dataStart);
    if (further == 0) return;
    const std::string files =
        further == 1 ? "1 more file" : std::to_string(further) + " more files";
    Warn(FileNameToText(Input.Name()) + " holds " + files + " after this one; " +
         std::string(RescueCommand) + " reads them all");
}

CasDecodeResult CasDecoder::Run() {
    if (!Tape.SeekStartBit()) {
        throw StepFailure{"No tape data found in " + FileNameToText(Input.Name()) +
                          ": it holds no start bit"};
    }
    std::array<uint8_t, cassette::kTypeByteCount> types;
    for (uint8_t& type : types) type = HeaderByte();
    for (size_t i = 0; i < types.size(); ++i) {
        Log("Found FileType " + IntToText(int32_t(i + 1)) + " " + IntToText(types[i]));
    }
    CasDecodeResult result{CasOutcome::UnknownType, types.back()};
    const TapeKind* kind = KindOf(types.back());
    if (!kind) return result;

    std::string tapeName;
    for (int i = 0; i < cassette::kTapeNameLength; ++i) tapeName += char(HeaderByte());
    Log(std::string(kind->Found) + TapeBytesToText(tapeName));
    if (kind->CanRename) Log("You can rename it");
    Names.CasName = DerivedName(Names.FileName, kind->Extension);
    Log(std::string(kind->Processing) + FileNameToText(Names.CasName));
    const uint64_t dataStart = Input.Position();
    bool dataFollows = Tape.SeekStartBit();
    if (!dataFollows) WarnEarlyEnd("no data block follows the header");

    OutputFile output(Names.CasName);
    if (dataFollows) {
        if (kind->TypeByte == cassette::kTypeText) {
            CopyText(output);
        } else if (kind->TypeByte == cassette::kTypeBinary) {
            CopyMachineCode(output);
        } else {
            CopyBytes(output);
        }
    }
    if (uint64_t damaged = Tape.DamagedFrames()) {
        Warn("Damaged frames: " + std::to_string(damaged));
    }
    output.Commit();
    Log(std::string(kind->Extension) + " file " + FileNameToText(Names.CasName) +
        " create succesfully!!!");
    WarnOfFurtherFiles(dataStart);
    result.Outcome = CasOutcome::Extracted;
    return result;
}

}  // namespace

CasDecodeResult CasDecode(StepNames& names, StepReport& report, std::string_view rescueCommand) {
    auto log = [&](const std::string& text) { report.AddLine(BulletLine(text)); };
    names.Tx2Name = DerivedName(names.FileName, "TX2");
    names.CasName = DerivedName(names.FileName, "CAS");
    CasDecodeResult result;
    std::optional<InputFile> opened;
    auto check = [&] {
        for (const TapeKind& kind : kKinds) {
            std::string output = DerivedName(names.FileName, kind.Extension);
            ThrowIfRefused(SameFileRefusal(names.Tx2Name, output));
        }
        opened.emplace(names.Tx2Name);
        ThrowIfRefused(EmptyInputRefusal(*opened));
    };
    auto opening = [&] {
        log("Open file " + FileNameToText(names.Tx2Name) + " for reading");
        log("Process CAS file create");
    };
    RunCheckedStep("Process CAS file create", report, check, opening, [&] {
        InputFile& input = *opened;
        ProgressMeter progress(report, input.Size());
        result = CasDecoder(names, report, input, progress, rescueCommand).Run();
        if (result.Outcome == CasOutcome::UnknownType) {
            // Noise, or a tape of another machine: the type lines alone would not say that
            // nothing came of it.
            throw StepFailure{"Nothing was extracted from " + FileNameToText(names.Tx2Name) +
                              ": its file type byte is " + IntToText(result.FileType) + " (" +
                              ByteToHex(result.FileType) +
                              "h), not a BASIC, text or machine-code file"};
        }
    });
    return result;  // Failed unless the decoder came to its end
}
