// A program image held in memory, as a file for the lister, which reads its image by name.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// A name in the system's temporary folder that no other run takes: PREFIX, random letters,
// EXTENSION.
std::string ScratchFileName(std::string_view prefix, std::string_view extension);
// Removes the file `name` and leaves its `slot` in the list of temporaries (-1: none).
void RemoveScratchFile(const std::string& name, int slot);

// The bytes in a file of the system's temporary folder, removed again with this object (and
// by a signal that ends the program meanwhile). Throws FileError when it cannot be written.
class ScratchImage {
public:
    explicit ScratchImage(std::span<const uint8_t> bytes);
    ~ScratchImage();
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    const std::string& Name() const { return FileName; }

private:
    std::string FileName;
    int Slot = -1;  // in the list of temporaries
};
