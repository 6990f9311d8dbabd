/*
 * Tracks where a sound is by arithmetic on the engine clock, with no per-frame update, and tells
 * the audio system about each change. The position is base_ plus the clock time since anchor_
 * times pitch_, so whatever starts playback or changes its speed must reset that pair. A
 * one-shot's end is computed on demand by ran_out(), and the state stays Playing until settle()
 * makes it Stopped. Without an audio system the state is still kept and only the voice calls are
 * skipped.
 */
#include "engine/audio/audio_source.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/data/registry.hpp"

namespace mm {

namespace {
constexpr double kEndSlack = 1e-9;  // seconds: an end reached within rounding counts as reached
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("loop", &AudioSource::loop)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("spatial", &AudioSource::spatial)
      .field("ignore_time_scale", &AudioSource::ignore_time_scale)
      .field("music", &AudioSource::music)
      .property("volume", &AudioSource::volume, &AudioSource::set_volume)
      .property("pitch", &AudioSource::pitch, &AudioSource::set_pitch)
      .op("Play", &AudioSource::Play)
      .op("Stop", &AudioSource::Stop)
      .op("Pause", &AudioSource::Pause)
      .op("UnPause", &AudioSource::UnPause);
}

AudioSystem* AudioSource::system() const { return engine().system<AudioSystem>(); }

// Generation in the high 32 bits, index in the low: generation 2, index 5 gives 8589934597. The
// cast comes first so the shift has 64 bits to work in.
VoiceId AudioSource::voice_id() const { return (static_cast<VoiceId>(handle_generation()) << 32) | handle_index(); }

double AudioSource::clock() const {
  const Time& t = engine().time();
  // Uses the flag captured at Play or UnPause; switching clocks midway would make anchor_
  // meaningless.
  return unscaled_ ? t.unscaled_time : t.time;
}

// With base_ 0.5, anchor_ 10, clock 12 and pitch 1.5 this gives 3.5 s.
double AudioSource::position() const { return state_ == State::Playing ? base_ + (clock() - anchor_) * pitch_ : base_; }

bool AudioSource::ran_out() const {
  return state_ == State::Playing && !loop && position() + kEndSlack >= clip.length();
}

bool AudioSource::settle() {
  if (!ran_out()) return false;
  state_ = State::Stopped;
  base_ = 0.0;
  if (auto* s = system()) s->voice_stop(*this);
  return true;
}

// Being const, it cannot settle the source, so it checks for the end itself.
bool AudioSource::is_playing() const { return state_ == State::Playing && !ran_out(); }

double AudioSource::time() const {
  if (state_ == State::Stopped || ran_out()) return 0.0;
  double len = clip.length();
  double pos = position();
  // The position of a loop keeps growing: 2.3 s into a 1 s clip reads as 0.3.
  return loop ? std::fmod(pos, len) : std::min(pos, len);
}

double AudioSource::length() const {
  return pitch_ > 0.0f ? clip.length() / pitch_ : std::numeric_limits<double>::infinity();
}

void AudioSource::Play() {
  if (!live()) {
    engine().log().warningf("AudioSource on '{}': Play ignored, the source is not active", object().path());
    return;
  }
  if (clip.empty()) {
    engine().log().warningf("AudioSource on '{}': Play ignored, the source has no clip", object().path());
    return;
  }
  state_ = State::Playing;
  base_ = 0.0;
  // Set before clock() is called, which reads it.
  unscaled_ = ignore_time_scale;
  anchor_ = clock();
  if (auto* s = system()) s->voice_start(*this);
}

void AudioSource::Stop() {
  // A source that already ran out is stopped here, and the next check then avoids a second
  // voice_stop.
  settle();
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  base_ = 0.0;
  if (auto* s = system()) s->voice_stop(*this);
}

void AudioSource::Pause() {
  if (settle() || state_ != State::Playing) return;
  // Taken while still Playing, since position() returns the old base_ in any other state.
  base_ = position();
  state_ = State::Paused;
  if (auto* s = system()) s->voice_pause(*this);
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  unscaled_ = ignore_time_scale;
  // base_ still holds the paused position, so moving the anchor leaves the pause out of the count.
  anchor_ = clock();
  if (auto* s = system()) s->voice_resume(*this);
}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (state_ == State::Stopped) return;
  if (auto* s = system()) s->voice_volume(*this);
}

void AudioSource::set_pitch(float pitch) {
  pitch = std::clamp(pitch, 0.0f, 3.0f);
  if (state_ == State::Playing) {
    // Banks the progress made at the old pitch. Otherwise, going from pitch 1 to 2 after 2 s would
    // jump the position from 2 to 4.
    base_ = position();
    anchor_ = clock();
  }
  pitch_ = pitch;
  if (state_ == State::Stopped) return;
  if (auto* s = system()) s->voice_pitch(*this);
}

void AudioSource::on_enable() {
  if (play_on_awake) Play();
}

void AudioSource::on_disable() { Stop(); }

void AudioListener::on_enable() {
  if (auto* s = engine().system<AudioSystem>()) s->listener_enabled(*this);
}

void AudioListener::on_disable() {
  if (auto* s = engine().system<AudioSystem>()) s->listener_disabled(*this);
}

}  // namespace mm
