#include "audio/sound_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "audio/library_reason.h"
#include "audio/recording_source.h"
#include "audio/sound_libraries.h"
#include "core/file_step.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "text/cp866.h"

namespace {

std::string FormatName(int format) {
    const int major = format & SF_FORMAT_TYPEMASK;
    // WAVE_FORMAT_EXTENSIBLE is a WAV file to its user; the library calls NIST Sphere "WAV"
    // and MPEG audio "MPEG-1/2 Audio".
    if (major == SF_FORMAT_WAVEX) return "WAV";
    if (major == SF_FORMAT_NIST) return "NIST";
    if (major == SF_FORMAT_MPEG) return "MPEG";
    SF_FORMAT_INFO info{};
    info.format = major;
    if (Sndfile().Command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) {
        return "audio";
    }
    std::string name = info.name;
    return name.substr(0, name.find(" ("));  // "FLAC (Free Lossless Audio Codec)"
}

std::string SampleText(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return "8 bit";
        case SF_FORMAT_PCM_16: return "16 bit";
        case SF_FORMAT_PCM_24: return "24 bit";
        case SF_FORMAT_PCM_32: return "32 bit";
        case SF_FORMAT_FLOAT: return "32 bit float";
        case SF_FORMAT_DOUBLE: return "64 bit float";
        default: break;
    }
    SF_FORMAT_INFO info{};
    info.format = format & SF_FORMAT_SUBMASK;
    if (Sndfile().Command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) {
        return {};
    }
    return info.name;  // "Vorbis", "MPEG Layer III", "IMA ADPCM"
}

std::string DescribeFormat(const SF_INFO& info) {
    std::string text = FormatName(info.format) + ", " + std::to_string(info.samplerate) + " Hz";
    if (std::string samples = SampleText(info.format); !samples.empty()) text += ", " + samples;
    text += ", " + std::to_string(info.channels) + (info.channels == 1 ? " channel" : " channels");
    return text;
}

}  // namespace

SoundFile::SoundFile(const std::string& name) : Name(name) {
    try {
        Open();
    } catch (...) {
        Close();  // no destructor runs for an object whose constructor throws
        throw;
    }
}

void SoundFile::Open() {
    const std::string& name = Name;
    Descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (Descriptor < 0) ThrowFileError("open", name, errno);
    struct stat info;
    if (fstat(Descriptor, &info) != 0) ThrowFileError("open", name, errno);
    if (S_ISDIR(info.st_mode)) ThrowFileError("open", name, EISDIR);
    // A pipe or a device could keep the library waiting, or give no end at all.
    if (!S_ISREG(info.st_mode)) {
        throw StepFailure{"Cannot open " + FileNameToText(name) + ": it is not a regular file"};
    }
    ThrowIfRefused(EmptyInputRefusal(InputFile(name)));
    File = Sndfile().OpenFd(Descriptor, SFM_READ, &Info, SF_FALSE);
    if (!File) {
        throw StepFailure{"Cannot open " + FileNameToText(name) + ": " +
                          LibraryReason(Sndfile().StrError(nullptr))};
    }
    FormatText = DescribeFormat(Info);
    if (Info.frames <= 0) {
        throw StepFailure{"Cannot convert " + FileNameToText(name) + ": it holds no samples"};
    }
    if (Info.samplerate < kLowestSampleRate || Info.samplerate > kHighestSampleRate) {
        throw StepFailure{"Cannot convert " + FileNameToText(name) + ": its sample rate of " +
                          std::to_string(Info.samplerate) + " Hz is outside " +
                          std::to_string(kLowestSampleRate) + " to " +
                          std::to_string(kHighestSampleRate) + " Hz"};
    }
    // An MPEG stream's length is the library's estimate.
    ExactLength =
        (Info.format & SF_FORMAT_TYPEMASK) != SF_FORMAT_MPEG && Info.frames != SF_COUNT_MAX;
    // The library shortens a chunk that runs past the end of the file, and says so.
    char log[4096] = {};
    Sndfile().Command(File, SFC_GET_LOG_INFO, log, sizeof log);
    HeaderTooLong = std::string_view(log).find(" (should be ") != std::string_view::npos;
}

SoundFile::~SoundFile() { Close(); }

void SoundFile::Close() {
    if (File) Sndfile().Close(File);
    if (Descriptor >= 0) close(Descriptor);
    File = nullptr;
    Descriptor = -1;
}

void SoundFile::ThrowReadFailure() const {
    throw StepFailure{"Cannot read " + FileNameToText(Name) + ": " +
                      LibraryReason(Sndfile().StrError(File))};
}

bool SoundFile::EndedShort(uint64_t frames) const {
    if (Sndfile().Error(File) == SF_ERR_SYSTEM) ThrowReadFailure();
    return HeaderTooLong || (ExactLength && frames < uint64_t(Info.frames));
}
