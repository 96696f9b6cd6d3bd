// The rescue's account as one JSON object, for scripts: the recordings, and every file with
// its kind, tape name, rate, place in the recording, size, damage, mending and native file.
#pragma once

#include <string>
#include <string_view>

#include "rescue/rescue_step.h"

// {"recordings": [...], "files": [{"index": 1, "type": "basic", "name": "GAME  ",
// "baud": 1200, "start": 1.52, "end": 9.81, "bytes": 817, "damaged_frames": 1,
// "damage": [{"offset": 12, "time": 5.25}], "mended_frames": 0, "path": "DIR/01-GAME.CAS"}]},
// with "load", "end_address" and "exec" before "path" for machine code; "path" is null for
// a file without data. The recordings and paths are the files' real names. Ends with a line end.
std::string RescueJson(const RescueRequest& request, const RescueOutcome& outcome);
// The same object on one line, for a line of JSON per tape: the files apart by ", ".
std::string RescueJsonLine(const RescueRequest& request, const RescueOutcome& outcome);

// `text` as a JSON string, quotes included: quote, backslash and control characters
// escaped, UTF-8 as it is, and each byte that starts no well-formed UTF-8 sequence as the
// lone surrogate \udcXX (XX the byte), as Python's surrogateescape reads it. So a path
// holds the file's real name, whatever its bytes.
std::string JsonString(std::string_view text);

// Seconds as a plain JSON number, to a thousandth, without trailing zeros: 1.52, 9.8, 12.
std::string JsonSeconds(double seconds);
