#include "audio/sound_libraries.h"

#include "core/shared_library.h"

namespace {

// The libraries' names as the system's loader knows them (their ABI versions).
constexpr const char* kSndfileName = "libsndfile.so.1";
constexpr const char* kSoxrName = "libsoxr.so.0";

SndfileCalls LoadSndfile() {
    SharedLibrary library(kSndfileName);
    SndfileCalls calls{};
    library.Find(calls.OpenFd, "sf_open_fd");
    library.Find(calls.OpenVirtual, "sf_open_virtual");
    library.Find(calls.Close, "sf_close");
    library.Find(calls.ReadShorts, "sf_readf_short");
    library.Find(calls.ReadFloats, "sf_readf_float");
    library.Find(calls.WriteShorts, "sf_write_short");
    library.Find(calls.Seek, "sf_seek");
    library.Find(calls.Command, "sf_command");
    library.Find(calls.StrError, "sf_strerror");
    library.Find(calls.Error, "sf_error");
    library.Find(calls.ErrorNumber, "sf_error_number");
    return calls;
}

SoxrCalls LoadSoxr() {
    SharedLibrary library(kSoxrName);
    SoxrCalls calls{};
    library.Find(calls.Create, "soxr_create");
    library.Find(calls.Delete, "soxr_delete");
    library.Find(calls.Process, "soxr_process");
    library.Find(calls.IoSpec, "soxr_io_spec");
    library.Find(calls.QualitySpec, "soxr_quality_spec");
    library.Find(calls.RuntimeSpec, "soxr_runtime_spec");
    return calls;
}

}  // namespace

const SndfileCalls& Sndfile() {
    static const SndfileCalls calls = LoadSndfile();  // tried again after a failure
    return calls;
}

const SoxrCalls& Soxr() {
    static const SoxrCalls calls = LoadSoxr();
    return calls;
}
