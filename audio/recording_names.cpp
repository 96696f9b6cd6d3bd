#include "audio/recording_names.h"

#include "core/names.h"

namespace {

// ASCII letters only: extensions are ASCII, and a name's other bytes stay as they are.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

bool IsRawRecordingName(std::string_view name) { return SameIgnoringCase(ExtOf(name), ".RAW"); }

std::optional<RecordingFormat> RecordingFormatOfName(std::string_view name) {
    std::string extension = ExtOf(name);
    if (SameIgnoringCase(extension, ".RAW")) return RecordingFormat::Raw;
    if (SameIgnoringCase(extension, ".WAV")) return RecordingFormat::Wav;
    if (SameIgnoringCase(extension, ".FLAC")) return RecordingFormat::Flac;
    return std::nullopt;
}
