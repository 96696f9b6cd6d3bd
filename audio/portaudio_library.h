// PortAudio as a table of its calls, loaded on first use (portaudio_library_posix.cpp): only
// `devices` and `play` need the sound card, and every other run is spared loading it and the
// sound system behind it.
#pragma once

#include <portaudio.h>

struct PortAudioCalls {
    decltype(&Pa_Initialize) Initialize;
    decltype(&Pa_Terminate) Terminate;
    decltype(&Pa_GetErrorText) ErrorText;
    decltype(&Pa_GetDefaultHostApi) DefaultHostApi;
    decltype(&Pa_GetHostApiInfo) HostApiInfo;
    decltype(&Pa_HostApiDeviceIndexToDeviceIndex) HostDeviceIndex;
    decltype(&Pa_GetDeviceInfo) DeviceInfo;
    decltype(&Pa_OpenStream) OpenStream;
    decltype(&Pa_StartStream) StartStream;
    decltype(&Pa_StopStream) StopStream;
    decltype(&Pa_CloseStream) CloseStream;
    decltype(&Pa_WriteStream) WriteStream;
};

// Loads the library the first time; throws StepFailure naming it and the system's reason when
// it cannot be loaded.
const PortAudioCalls& PortAudio();
