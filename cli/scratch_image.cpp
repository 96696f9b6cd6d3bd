#include "cli/scratch_image.h"

#include <filesystem>
#include <random>

#include "core/files.h"
#include "core/number_text.h"
#include "core/temporaries.h"

// Eight random bytes in hexadecimal make the name.
std::string ScratchFileName(std::string_view prefix, std::string_view extension) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    std::random_device random;
    std::string name(prefix);
    for (int i = 0; i < 8; ++i) name += ByteToHex(static_cast<uint8_t>(random()));
    const std::u8string path = ((error ? std::filesystem::path(".") : folder) / name).u8string();
    return std::string(path.begin(), path.end()) + std::string(extension);
}

void RemoveScratchFile(const std::string& name, int slot) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(std::u8string(name.begin(), name.end())),
                            ignored);
    LeaveTemporary(slot);
}

ScratchImage::ScratchImage(std::span<const uint8_t> bytes) : FileName(ScratchFileName("tapirex-list-", ".CAS")) {
    OutputFile output(FileName);
    output.Write(bytes.data(), bytes.size());
    output.Commit();
    Slot = EnterTemporary(FileName.c_str());
}

ScratchImage::~ScratchImage() { RemoveScratchFile(FileName, Slot); }
