// A directory as the file dialog lists it: the parent, the directories, then the files
// that match the wildcard.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tv/directory.h"

struct TDirListing {
    std::vector<TDirEntry> Entries;
    std::string Error;  // for the screen, e.g. "Cannot read /x: Permission denied"
};

// The entries of `directory` as the dialog lists them. When the directory cannot be
// read the listing holds only ".." and the error.
TDirListing ReadDirectory(const std::string& directory, std::string_view wildcard);

// How an entry's name shows in the list and the input line: a directory's with a separator
// behind.
std::string ListedName(const TDirEntry& entry);
