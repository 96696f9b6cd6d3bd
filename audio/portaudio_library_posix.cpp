#include "audio/portaudio_library.h"

#include "core/shared_library.h"

namespace {

// The library's name as the system's loader knows it (its ABI version).
constexpr const char* kPortAudioName = "libportaudio.so.2";

PortAudioCalls LoadPortAudio() {
    SharedLibrary library(kPortAudioName);
    PortAudioCalls calls{};
    library.Find(calls.Initialize, "Pa_Initialize");
    library.Find(calls.Terminate, "Pa_Terminate");
    library.Find(calls.ErrorText, "Pa_GetErrorText");
    library.Find(calls.DefaultHostApi, "Pa_GetDefaultHostApi");
    library.Find(calls.HostApiInfo, "Pa_GetHostApiInfo");
    library.Find(calls.HostDeviceIndex, "Pa_HostApiDeviceIndexToDeviceIndex");
    library.Find(calls.DeviceInfo, "Pa_GetDeviceInfo");
    library.Find(calls.OpenStream, "Pa_OpenStream");
    library.Find(calls.StartStream, "Pa_StartStream");
    library.Find(calls.StopStream, "Pa_StopStream");
    library.Find(calls.CloseStream, "Pa_CloseStream");
    library.Find(calls.WriteStream, "Pa_WriteStream");
    return calls;
}

}  // namespace

const PortAudioCalls& PortAudio() {
    static const PortAudioCalls calls = LoadPortAudio();  // tried again after a failure
    return calls;
}
