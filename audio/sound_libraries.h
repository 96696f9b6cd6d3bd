// libsndfile and libsoxr as a table of their calls, the same on both systems. On POSIX
// systems they are loaded on first use (sound_libraries_posix.cpp): a run that reads and
// writes only RAW recordings never loads them (with their own codec libraries they cost every
// process a few milliseconds at start). The Windows build links them in
// (sound_libraries_windows.cpp).
#pragma once

#include <sndfile.h>
#include <soxr.h>

struct SndfileCalls {
    decltype(&sf_open_fd) OpenFd;
    decltype(&sf_open_virtual) OpenVirtual;
    decltype(&sf_close) Close;
    decltype(&sf_readf_short) ReadShorts;
    decltype(&sf_readf_float) ReadFloats;
    decltype(&sf_write_short) WriteShorts;
    decltype(&sf_seek) Seek;
    decltype(&sf_command) Command;
    decltype(&sf_strerror) StrError;
    decltype(&sf_error) Error;
    decltype(&sf_error_number) ErrorNumber;
};

struct SoxrCalls {
    decltype(&soxr_create) Create;
    decltype(&soxr_delete) Delete;
    decltype(&soxr_process) Process;
    decltype(&soxr_io_spec) IoSpec;
    decltype(&soxr_quality_spec) QualitySpec;
    decltype(&soxr_runtime_spec) RuntimeSpec;
};

// Each loads its library the first time; throws StepFailure naming the library and the
// system's reason when it cannot be loaded (never where it is linked in).
const SndfileCalls& Sndfile();
const SoxrCalls& Soxr();
