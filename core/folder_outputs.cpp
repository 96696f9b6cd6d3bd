#include "core/folder_outputs.h"

#include <algorithm>

#include "core/joined_text.h"
#include "core/temporaries.h"
#include "text/cp866.h"

FolderOutputs::FolderOutputs(bool replace) : Place{false, replace, &Flush} {}

void FolderOutputs::CheckTargets(const std::vector<std::string>& names) const {
    for (const std::string& name : names) CheckOutputTarget(name, Place);
}

OutputFile& FolderOutputs::Create(const std::string& name) {
    std::erase_if(Files, [&](const auto& file) { return file->Name() == name; });
    return *Files.emplace_back(std::make_unique<OutputFile>(name, Place));
}

OutputFile& FolderOutputs::WriteFile(const std::string& name, std::span<const uint8_t> bytes) {
    OutputFile& output = Create(name);
    output.Write(bytes.data(), bytes.size());
    output.Finish();
    return output;
}

void FolderOutputs::WriteAll(const std::function<void(FolderOutputs&)>& write) {
    try {
        write(*this);
        // Every file on the disk before the first one takes its name.
        for (const auto& file : Files) file->Finish();
        Flush.WriteOut();
    } catch (const FileError& error) {
        Files.clear();
        throw FileError(std::string(error.what()) + "; nothing was written");
    }
    PutAllInPlace();
}

void FolderOutputs::PutAllInPlace() {
    size_t placed = 0;
    try {
        // The renames are quick: an ending signal waits for them, so that it finds the
        // folder either as it was or with all its new files.
        EndingSignalsHeld held;
        for (; placed < Files.size(); ++placed) Files[placed]->PutInPlace();
    } catch (const FileError& error) {
        // The new names go again; a replaced file cannot come back, so it is named.
        std::vector<std::string> replaced;
        for (size_t i = 0; i < placed; ++i) {
            if (Files[i]->Replaces()) {
                replaced.push_back(FileNameToText(Files[i]->Name()));
            } else {
                RemoveOutputFile(Files[i]->TargetName());
            }
        }
        Files.clear();
        std::string text = error.what();
        if (replaced.empty()) throw FileError(text + "; nothing was written");
        throw FileError(text + "; only " + Joined(replaced, ", ") +
                        (replaced.size() == 1 ? " was" : " were") +
                        " replaced already, every other file stays as it was");
    }
    if (!Files.empty()) SyncFolderOf(Files.front()->TargetName());
    Files.clear();
}
