// File names of the steps: every step names its files after the one file the user chose.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
    std::string Directory;  // up to and including the last '/', '\' or ':'
    std::string BaseName;
    std::string Extension;  // from the last dot of the file part, dot included
};

// Joined in order, the three parts give the path back. Nothing is cut: a cut path
// would name another file.
PathParts SplitPath(std::string_view path);

// The path with its extension replaced: DerivedName("/t/GAME.RAW", "MSR") is "/t/GAME.MSR".
std::string DerivedName(std::string_view path, std::string_view newExtension);

std::string ExtOf(std::string_view path);
std::string NameOf(std::string_view path);

// The six bytes of the tape header, in code page 866 as the machines read them: the
// base name's first six characters, or all of them padded with blanks. A character that
// the code page lacks, or a byte that is not UTF-8, is '?'; a character is never cut.
struct TapeNameBytes {
    std::string Bytes;
    bool Replaced = false;  // a character of the six became '?'
};
TapeNameBytes TapeName(std::string_view path);

// The names a step reads and stores, kept by its caller between steps.
struct StepNames {
    std::string FileName;  // the current file: the recording or the encoder's source
    std::string MsrName;   // the encoders store their RAW output name here
    std::string Tx1Name;
    std::string Tx2Name;
    std::string CasName;
    std::string BasName;
};
