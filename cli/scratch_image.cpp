#include "cli/scratch_image.h"

#include <filesystem>
#include <random>

#include "core/files.h"
#include "core/number_text.h"
#include "core/temporaries.h"

namespace {

// A name no other run takes: eight random bytes in hexadecimal.
std::string ScratchName() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    std::random_device random;
    std::string name = "tapirex-list-";
    for (int i = 0; i < 8; ++i) name += ByteToHex(static_cast<uint8_t>(random()));
    const std::u8string path = ((error ? std::filesystem::path(".") : folder) / name).u8string();
    return std::string(path.begin(), path.end()) + ".CAS";
}

}  // namespace

ScratchImage::ScratchImage(std::span<const uint8_t> bytes) : FileName(ScratchName()) {
    OutputFile output(FileName);
    output.Write(bytes.data(), bytes.size());
    output.Commit();
    Slot = EnterTemporary(FileName.c_str());
}

ScratchImage::~ScratchImage() {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(std::u8string(FileName.begin(), FileName.end())),
                            ignored);
    LeaveTemporary(Slot);
}
