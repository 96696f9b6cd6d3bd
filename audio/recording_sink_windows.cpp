// The encoders' WAV files on Windows: the system's multimedia API (winmm) lays out the RIFF
// file, writing through an I/O procedure of this program's into the output file, which
// replaces its target only when complete. 16-bit mono at 44100 Hz: there is no resampler,
// and no FLAC, in the Windows build.
#include <windows.h>
#include <mmreg.h>

#include <exception>
#include <string>

#include "audio/recording_names.h"
#include "audio/recording_sink.h"
#include "audio/samples.h"
#include "core/step_frame.h"
#include "text/cp866.h"

namespace {

class WaveFileSink : public RecordingSink {
public:
    explicit WaveFileSink(OutputFile& output) : Output(output) {
        MMIOINFO info{};
        info.pIOProc = IoProcedure;
        Opening = this;
        File = mmioOpenW(nullptr, &info, MMIO_CREATE | MMIO_WRITE);
        Opening = nullptr;
        if (!File) Fail("the multimedia API cannot make a WAV file");
        Riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        MMCKINFO format{};
        format.ckid = mmioFOURCC('f', 'm', 't', ' ');
        PCMWAVEFORMAT pcm{};
        pcm.wf.wFormatTag = WAVE_FORMAT_PCM;
        pcm.wf.nChannels = 1;
        pcm.wf.nSamplesPerSec = kRecordingRate;
        pcm.wf.nAvgBytesPerSec = kRecordingRate * 2;
        pcm.wf.nBlockAlign = 2;
        pcm.wBitsPerSample = 16;
        Data.ckid = mmioFOURCC('d', 'a', 't', 'a');
        Check(mmioCreateChunk(File, &Riff, MMIO_CREATERIFF) == MMSYSERR_NOERROR &&
              mmioCreateChunk(File, &format, 0) == MMSYSERR_NOERROR &&
              mmioWrite(File, reinterpret_cast<const char*>(&pcm), sizeof pcm) == sizeof pcm &&
              mmioAscend(File, &format, 0) == MMSYSERR_NOERROR &&
              mmioCreateChunk(File, &Data, 0) == MMSYSERR_NOERROR);
    }
    ~WaveFileSink() override {
        if (File) mmioClose(File, 0);  // after a failure: the output file is removed anyway
    }

protected:
    void Drain(const uint8_t* bytes, size_t size) override {
        Check(mmioWrite(File, reinterpret_cast<const char*>(bytes), LONG(size)) == LONG(size));
    }

    void Complete() override {
        // The chunks' lengths are written into their headers as they close.
        Check(mmioAscend(File, &Data, 0) == MMSYSERR_NOERROR &&
              mmioAscend(File, &Riff, 0) == MMSYSERR_NOERROR);
        HMMIO file = File;
        File = nullptr;
        Check(mmioClose(file, 0) == MMSYSERR_NOERROR);
    }

private:
    void Check(bool done) {
        if (!done) Fail("the multimedia API could not write it");
    }
    [[noreturn]] void Fail(const std::string& reason) {
        if (Error) std::rethrow_exception(Error);
        throw StepFailure{"Cannot write " + FileNameToText(Output.Name()) + ": " + reason};
    }

    // The sink that mmioOpen is opening, for the I/O procedure's first call.
    static inline thread_local WaveFileSink* Opening = nullptr;

    static WaveFileSink* Of(const MMIOINFO& info) {
        uintptr_t address = uintptr_t(info.adwInfo[0]) | (uint64_t(info.adwInfo[1]) << 16 << 16);
        return reinterpret_cast<WaveFileSink*>(address);
    }

    // Reads nothing; writes into the output file at the position that mmio keeps. No
    // exception may pass through the system's calls: the first is kept for Fail, and mmio
    // sees a write that failed.
    static LRESULT CALLBACK IoProcedure(LPSTR data, UINT message, LPARAM first, LPARAM second) {
        auto& info = *reinterpret_cast<MMIOINFO*>(data);
        switch (message) {
            case MMIOM_OPEN: {
                auto address = uint64_t(uintptr_t(Opening));
                info.adwInfo[0] = DWORD(address);
                info.adwInfo[1] = DWORD(address >> 16 >> 16);
                info.lDiskOffset = 0;
                return MMSYSERR_NOERROR;
            }
            case MMIOM_CLOSE: return MMSYSERR_NOERROR;
            case MMIOM_READ: return 0;
            case MMIOM_WRITE:
            case MMIOM_WRITEFLUSH: {
                WaveFileSink& sink = *Of(info);
                if (sink.Error || second < 0) return -1;
                try {
                    sink.Written.Put(uint64_t(info.lDiskOffset),
                                     reinterpret_cast<const uint8_t*>(first), size_t(second));
                } catch (...) {
                    sink.Error = std::current_exception();
                    return -1;
                }
                info.lDiskOffset += LONG(second);
                return second;
            }
            case MMIOM_SEEK: {
                WaveFileSink& sink = *Of(info);
                LONG base = second == SEEK_CUR ? info.lDiskOffset
                            : second == SEEK_END ? LONG(sink.Written.End())
                                                 : 0;
                LONG at = base + LONG(first);
                if (at < 0) return -1;
                info.lDiskOffset = at;
                return at;
            }
            default: return -1;
        }
    }

    OutputFile& Output;
    HMMIO File = nullptr;
    MMCKINFO Riff{};
    MMCKINFO Data{};
    std::exception_ptr Error;
    PositionedOutput Written{Output};
};

}  // namespace

std::unique_ptr<RecordingSink> OpenRecordingSink(OutputFile& output, int sampleRate) {
    std::optional<RecordingFormat> format = RecordingFormatOfName(output.Name());
    if (format == RecordingFormat::Flac) {
        throw StepFailure{"Cannot write " + FileNameToText(output.Name()) +
                          ": the Windows build writes RAW and WAV recordings, not FLAC"};
    }
    if (sampleRate != kRecordingRate) {
        throw StepFailure{"Cannot write " + FileNameToText(output.Name()) +
                          (format == RecordingFormat::Wav
                               ? ": the Windows build has no resampler and writes 44100 Hz only"
                               : ": a RAW recording has 44100 samples per second")};
    }
    if (format == RecordingFormat::Wav) return std::make_unique<WaveFileSink>(output);
    return std::make_unique<RecordingSink>(output);
}
