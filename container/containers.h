// The steps of the containers: a container's files unpacked into native files, native files
// (and containers) packed into one container, and the description of a tape's files.
#pragma once

#include <string>
#include <vector>

#include "core/folder_outputs.h"
#include "core/names.h"
#include "core/step_report.h"
#include "container/tape_loader.h"
#include "encode/encoders.h"

// Writes every file of the .cas or .tsx container `tapePath` as its native files into
// `directory` (empty: beside the tape). A name used twice within the tape gets a number;
// an existing file is replaced only when `replace` is set, else nothing is written.
// True when all were written, false after a failure line.
bool UnpackTape(const std::string& tapePath, const std::string& directory, bool replace,
                StepReport& report);

// Writes the native files of a tape file, named `names` in the order of NativeExtensions, as
// unpack writes them: a BASIC program's listing in the dialect found. The log lines that the
// listing calls for (its dialect and why, its warnings) go into `notes`. The files are begun
// in `outputs`, which puts them in place with the folder's others. Returns the size of each
// file as written, in the order of `names`. Throws FileError.
std::vector<uint64_t> WriteNativeFiles(FolderOutputs& outputs, const TapeFile& file,
                                       const std::vector<std::string>& names,
                                       std::vector<std::string>& notes);

// Makes the container `tapePath` (.cas, or .tsx timed for `baud`) of the files of `sources`
// in order: native files, typed and named as the encoders would, or containers, each with
// all its files. True when it was written, false after a failure line.
bool PackTape(const std::vector<std::string>& sources, const std::string& tapePath,
              TapeFormat format, int baud, StepReport& report);

// Writes one recording of every file of the tape `tapePath` (a container, or a native file
// as one file), in order: each as its encoder writes it, behind a gap from the one before;
// a custom block behind a short leader. The output name is stored as the MSR name, as the
// encoders do. True when it was written, false after a failure line.
bool EncodeTape(const std::string& tapePath, StepNames& names, StepReport& report,
                const RecordingTarget& target = {});

// The lines that describe a tape: its form and number of files, its notes, then every file
// with its number, kind, tape name, size and addresses, and its blocks.
std::vector<std::string> DescribeTape(const std::string& path, const LoadedTape& tape);
