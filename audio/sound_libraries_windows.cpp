// The Windows build links libsndfile and libsoxr in (static libraries, with their codecs):
// the tables hold the functions themselves, and nothing is loaded.
#include "audio/sound_libraries.h"

const SndfileCalls& Sndfile() {
    static const SndfileCalls calls{sf_open_fd,      sf_open_virtual, sf_close,
                                    sf_readf_short,  sf_readf_float,  sf_write_short,
                                    sf_seek,         sf_command,      sf_strerror,
                                    sf_error,        sf_error_number};
    return calls;
}

const SoxrCalls& Soxr() {
    static const SoxrCalls calls{soxr_create,  soxr_delete,       soxr_process,
                                 soxr_io_spec, soxr_quality_spec, soxr_runtime_spec};
    return calls;
}
