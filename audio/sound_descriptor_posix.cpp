#include "audio/sound_descriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/file_step.h"
#include "core/files.h"
#include "core/step_frame.h"
#include "text/cp866.h"

namespace {

// Closes the descriptor when a refusal comes before it is handed on.
struct HeldDescriptor {
    int Value;
    ~HeldDescriptor() {
        if (Value >= 0) close(Value);
    }
};

}  // namespace

int OpenSoundDescriptor(const std::string& name) {
    // Not blocking: a FIFO must not keep the open waiting for a writer.
    HeldDescriptor held{open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (held.Value < 0) ThrowFileError("open", name, errno);
    struct stat info;
    if (fstat(held.Value, &info) != 0) ThrowFileError("open", name, errno);
    if (S_ISDIR(info.st_mode)) ThrowFileError("open", name, EISDIR);
    // A pipe or a device could keep the library waiting, or give no end at all.
    if (!S_ISREG(info.st_mode)) {
        throw StepFailure{"Cannot open " + FileNameToText(name) + ": it is not a regular file"};
    }
    ThrowIfRefused(EmptyInputRefusal(InputFile(name)));
    const int descriptor = held.Value;
    held.Value = -1;
    return descriptor;
}

int64_t SoundDescriptorOffset(int descriptor) { return lseek(descriptor, 0, SEEK_CUR); }

void CloseSoundDescriptor(int descriptor) { close(descriptor); }
