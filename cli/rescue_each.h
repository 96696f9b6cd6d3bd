// tapirex-cli rescue --each: a box of tapes, each recording a tape of its own, rescued as
// `rescue RECORDING` would on a pool of threads, its lines printed whole in the order
// given, then a table of them all.
#pragma once

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/tape_rescue_run.h"

struct BoxOptions {
    TapeRescueOptions Tape;   // --report names the index here, --plot the pictures' parent
    std::string Directory;    // -o: the parent of the recordings' folders, or empty
    unsigned Threads = 1;
};

// Each tape's folder, page and pictures: those of `rescue RECORDING -o DIR/NAME.files
// --report INDEXDIR/NAME.html --plot DIR/NAME.pictures`, NAME the recording's file name.
struct TapePlaces {
    std::string Directory;
    std::optional<std::string> Page;
    std::optional<std::string> Pictures;
};
TapePlaces PlacesOf(const std::string& recording, const BoxOptions& options);

// The exit status of the box: the worst of the tapes' (1, then 3, then 0).
int RunBoxRescue(const std::vector<std::string>& recordings, const BoxOptions& options,
                 bool quiet);
