// The files that one command writes into a folder, all or nothing: every target is checked
// first, each file is written in full as a temporary beside it, and only when all of them
// are written, and written out to the disk together (core/folder_flush), are they put in
// place. A failure before that leaves the folder as it was; a failure while they are put in
// place removes the new names again and says which older files were replaced already. One
// object belongs to one thread; several may run at once.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/files.h"
#include "core/folder_flush.h"

class FolderOutputs {
public:
    // `replace`: files of the same names are replaced (--force); without it a name that is
    // taken by the time its file is put in place fails the whole write.
    explicit FolderOutputs(bool replace);
    FolderOutputs(const FolderOutputs&) = delete;  // its files' place points at its Flush
    FolderOutputs& operator=(const FolderOutputs&) = delete;

    // Throws FileError for the first target that could not be written.
    void CheckTargets(const std::vector<std::string>& names) const;
    // A new output under that name; one begun before under the same name is dropped.
    OutputFile& Create(const std::string& name);
    // Create, with all of `bytes` written and finished.
    OutputFile& WriteFile(const std::string& name, std::span<const uint8_t> bytes);

    // Runs `write`, which creates and writes the outputs, then puts them all in place. On
    // failure throws FileError whose text ends with what became of the folder's files.
    void WriteAll(const std::function<void(FolderOutputs&)>& write);

private:
    void PutAllInPlace();

    FolderFlush Flush;
    OutputPlace Place;
    std::vector<std::unique_ptr<OutputFile>> Files;
};
