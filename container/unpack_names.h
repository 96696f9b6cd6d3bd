// The names that unpack gives a tape's files.
#pragma once

#include <string>
#include <vector>

#include "container/tape.h"

// The native files of every file, its own first, each behind `directory`: the base name, or
// with "_2", "_3", ... when a file before it has taken one of them. Names are compared in any
// letter case, as many file systems do. Linear in the files, however many share a name.
std::vector<std::vector<std::string>> PlanUnpackNames(const TapeContents& tape,
                                                      const std::string& directory);
