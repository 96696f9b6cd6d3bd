#include "tv/directory_listing.h"

#include <algorithm>
#include <utility>

#include "text/case_fold.h"
#include "tv/paths.h"
#include "tv/system_paths.h"
#include "tv/wildcard.h"

namespace {

// Sorts by name ignoring case; names that differ only in case keep the bytes' order.
void SortByName(std::vector<TDirEntry>& entries) {
    std::vector<std::pair<std::u32string, size_t>> keys;
    keys.reserve(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) keys.emplace_back(FoldedChars(entries[i].Name), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return entries[a.second].Name < entries[b.second].Name;
    });
    std::vector<TDirEntry> sorted;
    sorted.reserve(entries.size());
    for (const auto& key : keys) sorted.push_back(std::move(entries[key.second]));
    entries = std::move(sorted);
}

}  // namespace

TDirListing ReadDirectory(const std::string& directory, std::string_view wildcard) {
    TDirListing listing;
    if (RootLength(directory, kSystemPathStyle) != directory.size()) {
        // The parent is a directory even when it cannot be looked at.
        TDirEntry parent;
        parent.Name = "..";
        DescribeEntry(JoinPath(directory, ".."), parent);
        parent.Directory = true;
        listing.Entries.push_back(std::move(parent));
    }
    std::vector<TDirEntry> found;
    if (!ReadDirectoryEntries(directory, found, listing.Error)) return listing;
    const bool showHidden = wildcard.starts_with('.');
    std::vector<TDirEntry> directories, files;
    for (TDirEntry& entry : found) {
        if (entry.Hidden && !showHidden) continue;
        if (entry.Directory) {
            directories.push_back(std::move(entry));
        } else if (WildcardMatch(wildcard, entry.Name)) {
            files.push_back(std::move(entry));
        }
    }
    SortByName(directories);
    SortByName(files);
    for (auto* group : {&directories, &files}) {
        for (TDirEntry& entry : *group) listing.Entries.push_back(std::move(entry));
    }
    return listing;
}

std::string ListedName(const TDirEntry& entry) {
    return entry.Directory ? entry.Name + PathSeparator(kSystemPathStyle) : entry.Name;
}
