#include "audio/sound_card.h"

#include <algorithm>
#include <vector>

#include "audio/caught_stderr.h"
#include "audio/portaudio_library.h"
#include "audio/samples.h"
#include "core/step_frame.h"

namespace {

// The fade that ends an interrupted play: 10 ms, too short to hear as a sound of its own, long
// enough that the line does not jump to silence (a click).
constexpr int kFadeFrames = kRecordingRate / 100;
// Silence after the last sample, so that the device's last period, which it may cut, holds none
// of the signal: 0.1 s, longer than the high latency the ALSA devices announce.
constexpr int kTailFrames = kRecordingRate / 10;
// Both channels of a stereo output carry the signal; a mono output gets it alone.
constexpr int kStereo = 2;

// ALSA prints its probing of every card configuration on stderr, which would run across the
// command line's own lines: it is caught around every call that may probe.
CaughtStderr& LibraryChatter() {
    static CaughtStderr caught;
    return caught;
}

std::string ErrorText(PaError error) { return PortAudio().ErrorText(error); }

// The library is started once for the process and stopped at its end.
class PortAudioSession {
public:
    PortAudioSession() {
        const PaError error = LibraryChatter().Around([] { return PortAudio().Initialize(); });
        if (error != paNoError) {
            throw StepFailure{"Cannot reach the sound system: " + ErrorText(error)};
        }
    }
    ~PortAudioSession() {
        LibraryChatter().Around([] { return PortAudio().Terminate(); });
    }
};

// The devices of the system's usual sound interface (ALSA on Linux), with their indices.
struct IndexedDevice {
    PaDeviceIndex Index;
    const PaDeviceInfo* Info;
};

struct HostDevices {
    std::vector<IndexedDevice> Devices;
    PaDeviceIndex DefaultOutput = paNoDevice;
    PaDeviceIndex DefaultInput = paNoDevice;
};

HostDevices StartedHostDevices() {
    static PortAudioSession session;  // tried again after a failure
    const PortAudioCalls& pa = PortAudio();
    const PaHostApiIndex host = pa.DefaultHostApi();
    const PaHostApiInfo* hostInfo = host < 0 ? nullptr : pa.HostApiInfo(host);
    if (!hostInfo) {
        throw StepFailure{"Cannot reach the sound system: " +
                          (host < 0 ? ErrorText(host) : std::string("it has no sound interface"))};
    }
    HostDevices found;
    found.DefaultOutput = hostInfo->defaultOutputDevice;
    found.DefaultInput = hostInfo->defaultInputDevice;
    for (int i = 0; i < hostInfo->deviceCount; ++i) {
        const PaDeviceIndex index = pa.HostDeviceIndex(host, i);
        const PaDeviceInfo* info = index < 0 ? nullptr : pa.DeviceInfo(index);
        if (info) found.Devices.push_back({index, info});
    }
    return found;
}

}  // namespace

std::vector<SoundDevice> SoundDevices() {
    const HostDevices host = StartedHostDevices();
    std::vector<SoundDevice> devices;
    for (const IndexedDevice& device : host.Devices) {
        if (device.Info->maxOutputChannels > 0) {
            devices.push_back({device.Info->name, true, device.Index == host.DefaultOutput});
        }
    }
    for (const IndexedDevice& device : host.Devices) {
        if (device.Info->maxInputChannels > 0) {
            devices.push_back({device.Info->name, false, device.Index == host.DefaultInput});
        }
    }
    return devices;
}

struct SoundPlayer::State {
    PaStream* Stream = nullptr;
    int Channels = kStereo;
    float Gain = 1.0f;
    int16_t Last = 0;  // the last sample played, before the gain
    std::vector<int16_t> Frames;

    // With `fading`, the level falls from full to silence across the samples.
    void Write(std::span<const int16_t> samples, bool fading = false) {
        Frames.clear();
        for (size_t i = 0; i < samples.size(); ++i) {
            const float level = fading ? 1.0f - float(i + 1) / float(samples.size()) : 1.0f;
            const int16_t played = ToSample16(float(samples[i]) / kSampleScale * Gain * level);
            Frames.insert(Frames.end(), size_t(Channels), played);
        }
        const PaError error = PortAudio().WriteStream(Stream, Frames.data(), samples.size());
        // A late block is heard a little late; the play goes on.
        if (error != paNoError && error != paOutputUnderflowed) {
            throw StepFailure{"Cannot play: " + ErrorText(error)};
        }
    }
};

SoundPlayer::SoundPlayer(const std::optional<std::string>& device, float gain)
    : Impl(std::make_unique<State>()) {
    const HostDevices host = StartedHostDevices();
    const IndexedDevice* chosen = nullptr;
    for (const IndexedDevice& candidate : host.Devices) {
        const bool wanted = device ? candidate.Info->name == *device
                                   : candidate.Index == host.DefaultOutput;
        if (wanted && candidate.Info->maxOutputChannels > 0) {
            chosen = &candidate;
            break;
        }
    }
    if (!chosen) {
        throw StepFailure{device ? "Cannot play on \"" + *device + "\": there is no sound output "
                                       "of that name"
                                 : std::string("Cannot play: the sound system has no output")};
    }
    Impl->Gain = gain;
    Impl->Channels = std::min(chosen->Info->maxOutputChannels, kStereo);
    PaStreamParameters output{};
    output.device = chosen->Index;
    output.channelCount = Impl->Channels;
    output.sampleFormat = paInt16;
    output.suggestedLatency = chosen->Info->defaultHighOutputLatency;
    const PaError error = LibraryChatter().Around([&] {
        PaError opened = PortAudio().OpenStream(&Impl->Stream, nullptr, &output, kRecordingRate,
                                                paFramesPerBufferUnspecified, paNoFlag, nullptr,
                                                nullptr);
        return opened == paNoError ? PortAudio().StartStream(Impl->Stream) : opened;
    });
    if (error != paNoError) {
        if (Impl->Stream) PortAudio().CloseStream(Impl->Stream);
        throw StepFailure{"Cannot play on \"" + std::string(chosen->Info->name) +
                          "\": " + ErrorText(error)};
    }
}

SoundPlayer::~SoundPlayer() {
    if (Impl->Stream) {
        PortAudio().StopStream(Impl->Stream);
        PortAudio().CloseStream(Impl->Stream);
    }
}

void SoundPlayer::Play(std::span<const int16_t> samples) {
    if (samples.empty()) return;
    Impl->Write(samples);
    Impl->Last = samples.back();
}

void SoundPlayer::FadeOut() {
    const std::vector<int16_t> held(kFadeFrames, Impl->Last);
    Impl->Write(held, true);
    Impl->Last = 0;
}

void SoundPlayer::Finish() {
    const std::vector<int16_t> silence(kTailFrames, 0);
    Impl->Write(silence);
    const PaError error = PortAudio().StopStream(Impl->Stream);
    PortAudio().CloseStream(Impl->Stream);
    Impl->Stream = nullptr;
    if (error != paNoError) throw StepFailure{"Cannot play: " + ErrorText(error)};
}
