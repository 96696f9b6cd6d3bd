#include "container/tape_loader.h"

#include <array>

#include "text/cp866.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "container/cas_container.h"
#include "container/native_files.h"
#include "container/tsx_container.h"

namespace {

// A whole cassette holds well under a megabyte; a larger file is no tape, and reading it
// into memory would only cost the machine its memory.
constexpr uint64_t kMaxTapeFileSize = 64ull << 20;
// Enough of a file's start for the .cas block marker and the .tsx signature.
constexpr size_t kFormatHeadBytes = 16;
static_assert(kFormatHeadBytes >= kCasMarker.size() && kFormatHeadBytes >= kTsxSignature.size());

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    InputFile input(path);
    if (input.Size() > kMaxTapeFileSize) {
        throw StepFailure{"Cannot read " + FileNameToText(path) + ": it has " +
                          std::to_string(input.Size()) +
                          " bytes, more than a tape holds (at most 64 MiB)"};
    }
    std::vector<uint8_t> bytes(input.Size());
    bytes.resize(input.Read(bytes.data(), bytes.size()));
    return bytes;
}

LoadedTape ReadByContent(const std::string& path, std::span<const uint8_t> bytes,
                         std::vector<std::string>& warnings) {
    LoadedTape tape;
    if (bytes.empty()) throw StepFailure{"the file is empty"};
    tape.Format = FormatOfContent(bytes);
    switch (tape.Format) {
        case TapeFormat::Cas: tape.Contents = ReadCas(bytes, warnings); break;
        case TapeFormat::Tsx: tape.Contents = ReadTsx(bytes, warnings); break;
        case TapeFormat::Native:
            tape.Contents.Files.push_back(NativeTapeFile(path, bytes, warnings));
            break;
    }
    return tape;
}

}  // namespace

TapeFormat FormatOfContent(std::span<const uint8_t> bytes) {
    std::optional<size_t> marker = FirstCasMarker(bytes);
    if (marker == 0) return TapeFormat::Cas;
    if (StartsAsTsx(bytes)) return TapeFormat::Tsx;
    if (marker && !DiskBinaryAddresses(bytes, bytes.size())) return TapeFormat::Cas;
    return TapeFormat::Native;
}

TapeFormat FormatOfFile(const std::string& path) {
    try {
        InputFile input(path);
        if (input.Size() > kMaxTapeFileSize) {
            // Too large to read whole; one that starts as a container is taken for one, so
            // that LoadTape refuses it for its size rather than an encoder taking it in.
            std::array<uint8_t, kFormatHeadBytes> head{};
            const auto start = std::span(head).first(input.Read(head.data(), head.size()));
            if (FirstCasMarker(start) == 0) return TapeFormat::Cas;
            if (StartsAsTsx(start)) return TapeFormat::Tsx;
            return TapeFormat::Native;
        }
        return FormatOfContent(ReadWholeFile(path));
    } catch (const StepFailure&) {
    } catch (const FileError&) {
    }
    return TapeFormat::Native;
}

LoadedTape LoadTape(const std::string& path, std::vector<std::string>& warnings) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    const std::string shown = FileNameToText(path);
    std::vector<std::string> found;
    LoadedTape tape;
    try {
        tape = ReadByContent(path, bytes, found);
    } catch (const StepFailure& failure) {
        throw StepFailure{"Cannot read " + shown + ": " + failure.Text};
    }
    for (const std::string& warning : found) warnings.push_back(shown + ": " + warning);
    return tape;
}

std::string_view FormatText(TapeFormat format) {
    switch (format) {
        case TapeFormat::Cas: return ".cas container";
        case TapeFormat::Tsx: return ".tsx file";
        case TapeFormat::Native: break;
    }
    return "native file";
}
