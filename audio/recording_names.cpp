#include "audio/recording_names.h"

#include "audio/sound_libraries.h"
#include "core/names.h"
#include "core/step_frame.h"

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
    struct Kind {
        const char* Extension;
        int Format;
    };
    static constexpr Kind kUsual[] = {{"wav", SF_FORMAT_WAV},   {"flac", SF_FORMAT_FLAC},
                                      {"aiff", SF_FORMAT_AIFF}, {"ogg", SF_FORMAT_OGG},
                                      {"mp3", SF_FORMAT_MPEG}};
    std::string wildcard = "*.RAW";
    const SndfileCalls* library = nullptr;
    try {
        library = &Sndfile();
    } catch (const StepFailure&) {
        return wildcard;  // without the library only RAW recordings can be read
    }
    int count = 0;
    library->Command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof count);
    auto libraryReads = [&](int format) {
        for (int i = 0; i < count; ++i) {
            SF_FORMAT_INFO info{};
            info.format = i;
            if (library->Command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof info) == 0 &&
                (info.format & SF_FORMAT_TYPEMASK) == format) {
                return true;
            }
        }
        return false;
    };
    for (const Kind& kind : kUsual) {
        if (libraryReads(kind.Format)) wildcard += std::string(";*.") + kind.Extension;
    }
    return wildcard;
}

std::optional<RecordingFormat> RecordingFormatOfName(std::string_view name) {
    std::string extension = ExtOf(name);
    if (SameIgnoringCase(extension, ".RAW")) return RecordingFormat::Raw;
    if (SameIgnoringCase(extension, ".WAV")) return RecordingFormat::Wav;
    if (SameIgnoringCase(extension, ".FLAC")) return RecordingFormat::Flac;
    return std::nullopt;
}
