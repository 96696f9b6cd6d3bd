// The sound card: its devices, and a recording played on one of them. Through PortAudio on
// POSIX systems (sound_card_posix.cpp); the Windows build has none yet (sound_card_windows.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SoundDevice {
    std::string Name;  // as --device takes it
    bool Output = false;  // else an input
    bool Default = false;
};

// The outputs first, then the inputs. Throws StepFailure when there is no sound system.
std::vector<SoundDevice> SoundDevices();

// 16-bit mono samples at 44100 Hz played on both channels of an output, at `gain` (1 keeps
// the encoder's level; negative flips the polarity).
class SoundPlayer {
public:
    // The named output, or the default one. Throws StepFailure naming what was asked for when
    // it does not exist or cannot be opened.
    SoundPlayer(const std::optional<std::string>& device, float gain);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Waits while the device's queue is full.
    void Play(std::span<const int16_t> samples);
    // Leads the level down to silence over a few milliseconds from the last sample played,
    // so that stopping early leaves no click on the line.
    void FadeOut();
    // Returns once the last sample has been heard.
    void Finish();

private:
    struct State;
    std::unique_ptr<State> Impl;
};
