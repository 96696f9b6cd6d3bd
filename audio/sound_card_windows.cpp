#include "audio/sound_card.h"

#include "core/step_frame.h"

namespace {

[[noreturn]] void NoSoundCard() { throw StepFailure{"the Windows build has no sound card yet"}; }

}  // namespace

struct SoundPlayer::State {};

std::vector<SoundDevice> SoundDevices() { NoSoundCard(); }

SoundPlayer::SoundPlayer(const std::optional<std::string>&, float) { NoSoundCard(); }
SoundPlayer::~SoundPlayer() = default;
void SoundPlayer::Play(std::span<const int16_t>) {}
void SoundPlayer::FadeOut() {}
void SoundPlayer::Finish() {}
