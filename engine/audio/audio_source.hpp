#pragma once
// AudioSource: plays one clip, as a sound source of a game object.
//
//   { "type": "AudioSource", "clip": {"kind": "engine", "frequency": 55, "duration": 1},
//     "loop": true, "volume": 0.6, "pitch": 1, "play_on_awake": true }
//
// Play starts from the beginning (also while playing or paused); Pause keeps the position and
// UnPause goes on from it; Stop rewinds. A one-shot stops by itself after its length, which at
// pitch p is length / p. Leaving the live state (disabled, object hidden) stops the source; it
// starts again on becoming live only with play_on_awake. Playing a source that is not live, or
// one without a clip, is refused with a warning.
#include <cstdint>

#include "engine/audio/audio_backend.hpp"
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"

namespace mm {

class AudioSystem;
template <class T>
class TypeBuilder;

class AudioSource : public Component {
 public:
  AudioClip clip;
  bool loop = false;               // read at Play
  bool play_on_awake = false;      // plays from the start each time it becomes live
  bool spatial = false;            // heard from the object's position; else flat (UI, music)
  bool ignore_time_scale = false;  // keeps playing while the game is paused (UI sounds)
  bool music = false;              // silenced while music is switched off

  void Play();
  void Stop();
  void Pause();
  void UnPause();

  bool is_playing() const;
  bool is_paused() const { return state_ == State::Paused; }
  // Seconds into the clip (wrapped for loops); 0 when stopped.
  double time() const;
  // Seconds the clip lasts at the current pitch.
  double length() const;

  float volume() const { return volume_; }
  void set_volume(float volume);  // 0..1
  float pitch() const { return pitch_; }
  void set_pitch(float pitch);  // playback speed ratio, 0..3

  VoiceId voice_id() const;

  void on_enable() override;
  void on_disable() override;

  static void describe(TypeBuilder<AudioSource>& t);

 private:
  friend class AudioSystem;
  enum class State { Stopped, Playing, Paused };

  double clock() const;     // seconds of game time (or of real time for unscaled playback)
  double position() const;  // seconds into the clip, not wrapped
  bool ran_out() const;     // a one-shot past its end that has not been stopped yet
  bool settle();            // stops a source that ran out; true when it did
  AudioSystem* system() const;

  State state_ = State::Stopped;
  double base_ = 0.0;      // position when playback last (re)started, s
  double anchor_ = 0.0;    // clock() at that moment, s
  bool unscaled_ = false;  // ignore_time_scale as it was at that moment
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
};

// Marks the object the sound is heard from (usually on the camera). The last one to become
// live is the listener; when it stops being live, the one live before it is again.
class AudioListener : public Component {
 public:
  void on_enable() override;
  void on_disable() override;
};

}  // namespace mm
