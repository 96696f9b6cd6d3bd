// Which recordings the program reads and writes, told by their names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A name ending in .RAW, in any letter case: headerless 16-bit signed little-endian mono
// samples at 44100 Hz. Every other recording is opened through the sound file library.
bool IsRawRecordingName(std::string_view name);

// The file dialog's wildcard for recordings: *.RAW and the usual sound files that the
// library reads (WAV, FLAC, AIFF, OGG, MP3), separated by ';', short enough for the dialog
// to show it whole. Any other file the library reads can still be named. Defined beside
// the reader (sound_file.cpp).
std::string RecordingWildcard();

// What this build does with recordings beyond RAW and 16-bit WAV at 44100 Hz, for the help
// texts and the usage errors, so that they tell what the build does: each is defined beside
// the code that does it.
// FLAC, AIFF, OGG, MP3 and more are read beside WAV (sound_file_posix.cpp); without it, WAV
// alone (sound_file_windows.cpp).
extern const bool kReadsEverySoundFile;
// A recording of another rate than 44100 Hz is read, and one written (resampler_posix.cpp,
// resampler_windows.cpp).
extern const bool kConvertsSampleRates;
// FLAC files are written (recording_sink_posix.cpp, recording_sink_windows.cpp).
extern const bool kWritesFlac;

enum class RecordingFormat { Raw, Wav, Flac };

// What a recording of this name is written as, by its extension in any letter case:
// .RAW, .WAV or .FLAC; nothing for any other name.
std::optional<RecordingFormat> RecordingFormatOfName(std::string_view name);
