#pragma once
// The speaker backend (internal to engine/platform): mixes the voices the AudioSystem starts
// into SDL's audio device, 48 kHz stereo float. Clips are rendered once per recipe at the
// device's rate and kept. Spatial voices fade with distance from the listener (full volume
// within 5 m, then 5 / d) and pan by the side they are on.
//
// With no usable sound card it opens SDL's dummy driver (silence, same timing); when even
// that fails it mixes nowhere. Either way nothing fails, the sound library's own complaints
// stay off the terminal, and off_reason() says once why there is no sound.
#include <cstddef>
#include <memory>
#include <string>

#include "engine/audio/audio_backend.hpp"

namespace mm {

class SdlAudioBackend : public AudioBackend {
 public:
  // open_device false: no device at all; mix() is then called by hand (tests, benches).
  explicit SdlAudioBackend(bool open_device = true, int sample_rate = 48000);
  ~SdlAudioBackend() override;

  void start(const VoiceStart& voice) override;
  void stop(VoiceId voice) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void set_pitch(VoiceId voice, float pitch) override;
  void set_volume(VoiceId voice, float volume) override;
  void set_position(VoiceId voice, glm::vec3 position) override;
  void set_listener(glm::vec3 position, glm::quat rotation) override;
  void set_suspended(bool suspended) override;
  std::size_t release_caches() override;

  // Adds `frames` stereo frames (left, right interleaved) of every sounding voice to `out`
  // after clearing it; samples are clamped to [-1, 1]. Called by SDL's audio thread.
  void mix(float* out, int frames);

  int sample_rate() const;
  std::string driver() const;  // "alsa", "pulseaudio", "dummy", or "" with no device
  // Why no sound card plays ("ALSA: Couldn't open audio device: ..."), "" when one does (or
  // no device was asked for).
  const std::string& off_reason() const;
  std::size_t sounding() const;  // voices started and not yet finished or stopped

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace mm
