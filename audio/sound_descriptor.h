// The descriptor that libsndfile reads a sound file through (sf_open_fd), opened by the
// system's own rules: on POSIX systems by its name as it is, on Windows by its UTF-16 name.
// Only sound_file.cpp uses it.
#pragma once

#include <cstdint>
#include <string>

// Opens a regular file for reading. Throws FileError when it cannot be opened (a folder
// too), StepFailure when it is no regular file or empty.
int OpenSoundDescriptor(const std::string& name);
// Where the reading stands, in bytes; -1 when that is not known.
int64_t SoundDescriptorOffset(int descriptor);
void CloseSoundDescriptor(int descriptor);
