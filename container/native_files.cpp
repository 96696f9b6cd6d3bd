#include "container/native_files.h"

#include <algorithm>
#include <cstring>

#include "text/case_fold.h"
#include "text/cp866.h"
#include "text/utf8.h"
#include "core/names.h"
#include "core/step_frame.h"
#include "encode/encoders.h"

namespace {

void ReadText(std::span<const uint8_t> bytes, TapeFile& file, std::vector<std::string>& warnings) {
    auto mark = std::find(bytes.begin(), bytes.end(), cassette::kEndOfText);
    file.Data.assign(bytes.begin(), mark);
    // End marks that fill the file up are the usual end of a text; anything else is lost.
    bool lost = std::any_of(mark, bytes.end(), [](uint8_t b) { return b != cassette::kEndOfText; });
    if (lost) {
        auto after = static_cast<uint64_t>(bytes.end() - mark - 1);
        warnings.push_back("the text ends at its first end mark 1Ah; " + BytesText(after) +
                           " after it " + std::string(IsOrAre(after)) + " left out");
    }
}

void ReadBinary(std::span<const uint8_t> bytes, TapeFile& file) {
    if (ReadDiskBinary(bytes, file)) return;
    if (bytes.size() > cassette::kBinaryMaxSize) {
        throw StepFailure{"it has " + std::to_string(bytes.size()) +
                          " bytes, a machine-code file loaded at 9000h holds at most " +
                          std::to_string(cassette::kBinaryMaxSize)};
    }
    file.Start = file.Exec = cassette::kBinaryLoadAddress;
    file.End = static_cast<uint16_t>(cassette::kBinaryLoadAddress + bytes.size() - 1);
    file.Data.assign(bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> DiskBinaryOf(const TapeFile& file) {
    std::vector<uint8_t> bytes{kDiskBinaryMark};
    for (uint16_t address : {file.Start, file.End, file.Exec}) {
        bytes.push_back(static_cast<uint8_t>(address & 0xFF));
        bytes.push_back(static_cast<uint8_t>(address >> 8));
    }
    bytes.insert(bytes.end(), file.Data.begin(), file.Data.end());
    return bytes;
}

bool ReadDiskBinary(std::span<const uint8_t> bytes, TapeFile& file) {
    std::optional<BinaryAddresses> addresses = DiskBinaryAddresses(bytes, bytes.size());
    if (!addresses) return false;
    file.Start = addresses->Start;
    file.End = addresses->End;
    file.Exec = addresses->Exec;
    file.Data.assign(bytes.begin() + kDiskBinaryHeaderSize, bytes.end());
    return true;
}

TapeFile NativeTapeFile(const std::string& path, std::span<const uint8_t> bytes,
                        std::vector<std::string>& warnings) {
    const std::string extension = UpperAsciiText(ExtOf(path));
    TapeFile file;
    TapeNameBytes name = TapeName(path);
    file.Name = name.Bytes;
    if (name.Replaced) warnings.push_back("its tape name has ? for characters that code page 866 lacks");
    switch (ChooseEncoder(extension)) {
        case EncoderKind::Text: file.Kind = TapeFileKind::Text; break;
        case EncoderKind::Basic: file.Kind = TapeFileKind::Basic; break;
        case EncoderKind::Binary: file.Kind = TapeFileKind::Binary; break;
        case EncoderKind::None:
            if (extension != ".DAT") {
                throw StepFailure{
                    "its kind does not follow from its extension; accepted are .TXT .BAS .PAS .DOC "
                    "(text), .CAS (BASIC image), .COM .BIN (machine code), .DAT (a custom block), "
                    "and .cas and .tsx containers"};
            }
            file.Kind = TapeFileKind::Custom;
            file.Name.clear();
    }
    if (bytes.empty()) throw StepFailure{"the file is empty"};
    switch (file.Kind) {
        case TapeFileKind::Text: ReadText(bytes, file, warnings); break;
        case TapeFileKind::Basic:
            // As the encoder sends it: the image, then the zero bytes that end it on tape.
            file.Data.assign(bytes.begin(), bytes.end());
            file.Data.resize(bytes.size() + cassette::kBasicTrailerBytes, 0);
            break;
        case TapeFileKind::Binary: ReadBinary(bytes, file); break;
        case TapeFileKind::Custom: file.Data.assign(bytes.begin(), bytes.end()); break;
    }
    return file;
}

std::string NativeBaseName(const TapeFile& file) {
    if (file.Kind == TapeFileKind::Custom) return "CUSTOM";
    std::string_view tapeName = file.Name;
    tapeName = tapeName.substr(0, tapeName.find_last_not_of(' ') + 1);
    std::string name;
    for (char c : tapeName) {
        auto byte = static_cast<unsigned char>(c);
        constexpr unsigned char kNoBreakSpace = 0xFF;
        if (byte < 0x20 || byte == 0x7F || byte == kNoBreakSpace || std::strchr("/\\:*?\"<>|", c)) {
            name += '_';
        } else if (byte < 0x80) {
            name += c;
        } else {
            AppendUtf8(name, Cp866Char(byte));
        }
    }
    if (name.empty()) return "NONAME";
    if (name[0] == '.') name[0] = '_';  // no hidden file, and never "." or ".."
    return name;
}

std::vector<std::string_view> NativeExtensions(TapeFileKind kind) {
    switch (kind) {
        case TapeFileKind::Basic: return {"CAS", "BAS"};
        case TapeFileKind::Text: return {"TXT"};
        case TapeFileKind::Binary: return {"BIN"};
        case TapeFileKind::Custom: break;
    }
    return {"DAT"};
}
