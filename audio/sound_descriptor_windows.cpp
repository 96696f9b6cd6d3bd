// A sound file's descriptor on Windows: the C runtime's, opened by the file's UTF-16 name, so
// that any name the program is given reaches the file whatever the console's code page.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "audio/sound_descriptor.h"
#include "core/file_step.h"
#include "core/files.h"
#include "text/wide_text_windows.h"

int OpenSoundDescriptor(const std::string& name) {
    // A missing name, a folder or a device is refused as every input is, in the same words
    // as on POSIX systems; so is an empty file.
    ThrowIfRefused(EmptyInputRefusal(InputFile(name)));
    const std::wstring wide = WideText(name);
    const int descriptor = _wopen(wide.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) ThrowFileError("open", name, errno);
    return descriptor;
}

int64_t SoundDescriptorOffset(int descriptor) { return _lseeki64(descriptor, 0, SEEK_CUR); }

void CloseSoundDescriptor(int descriptor) { _close(descriptor); }
