// A sound file opened through the sound file library, refused as a recording is refused: no
// regular file, empty, unreadable to the library, no samples, a rate out of range. Only the
// readers in audio/ use it.
#pragma once

#include <sndfile.h>

#include <string>

struct SoundFile {
    // Throws FileError when the file cannot be opened, StepFailure when it is refused.
    explicit SoundFile(const std::string& name);
    ~SoundFile();
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    [[noreturn]] void ThrowReadFailure() const;
    // At the end of the reading, `frames` read: throws for a failed read, and says whether
    // the file's data ended before its header said.
    bool EndedShort(uint64_t frames) const;

private:
    void Open();
    void Close();

public:
    std::string Name;
    int Descriptor = -1;
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    std::string FormatText;   // "WAV, 48000 Hz, 24 bit, 2 channels"
    bool ExactLength = true;  // the announced number of frames is a count, not a guess
    bool HeaderTooLong = false;  // the library found the header's lengths past the file's end
};
