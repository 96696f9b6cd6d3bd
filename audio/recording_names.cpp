#include "audio/recording_names.h"

#include <sndfile.h>

#include <vector>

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

std::string RecordingWildcard() {
    // The library names one extension per format; these spellings are as common.
    std::vector<std::string> extensions = {"wav", "flac", "mp3", "ogg", "oga", "opus",
                                           "aif", "aiff", "aifc"};
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        if (sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) != 0) continue;
        if (!info.extension || (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_RAW) continue;
        std::string extension = info.extension;
        bool known = false;
        for (const std::string& listed : extensions) known = known || listed == extension;
        if (!known) extensions.push_back(extension);
    }
    std::string wildcard = "*.RAW";
    for (const std::string& extension : extensions) wildcard += ";*." + extension;
    return wildcard;
}

std::optional<RecordingFormat> RecordingFormatOfName(std::string_view name) {
    std::string extension = ExtOf(name);
    if (SameIgnoringCase(extension, ".RAW")) return RecordingFormat::Raw;
    if (SameIgnoringCase(extension, ".WAV")) return RecordingFormat::Wav;
    if (SameIgnoringCase(extension, ".FLAC")) return RecordingFormat::Flac;
    return std::nullopt;
}
