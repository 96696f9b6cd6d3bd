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

enum class RecordingFormat { Raw, Wav, Flac };

// What a recording of this name is written as, by its extension in any letter case:
// .RAW, .WAV or .FLAC; nothing for any other name.
std::optional<RecordingFormat> RecordingFormatOfName(std::string_view name);
