#pragma once
// AudioSystem: owns the audio backend and keeps its voices in step with the sound sources.
// Sources tell it at once when they start, stop, pause or change; each frame (systems' late
// step) it stops one-shots that ran out, pauses voices while the time scale is 0 (except
// ignore_time_scale sources) and moves spatial voices and the listener.
//
//   engine.add_system(std::make_unique<AudioSystem>());            // null backend
//   engine.system<AudioSystem>()->set_music_enabled(false);
//
// Without an AudioSystem sources still keep time and state; nothing is heard.
#include <memory>
#include <vector>

#include "engine/audio/audio_backend.hpp"
#include "engine/core/engine.hpp"

namespace mm {

class AudioSource;
class AudioListener;

class AudioSystem : public EngineSystem {
 public:
  // A null backend when none is given.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);

  AudioBackend& backend() { return *backend_; }
  template <class B>
  B* backend_as() {
    return dynamic_cast<B*>(backend_.get());
  }

  void set_master_volume(float volume);  // 0..1, multiplies every source's volume
  float master_volume() const { return master_volume_; }
  void set_music_enabled(bool on);  // off silences sources marked as music
  bool music_enabled() const { return music_on_; }

  std::size_t voice_count() const { return voices_.size(); }  // sources with a voice now

  void late_update(Engine& engine) override;
  // Out of sight the output stops; back in sight it goes on.
  void app_event(Engine& engine, AppEvent event) override;
  bool suspended() const { return suspended_; }  // in the background: no sound at all

 private:
  friend class AudioSource;
  friend class AudioListener;
  struct Voice {
    Ref<AudioSource> source;
    VoiceId id = 0;
    bool backend_paused = false;
    std::uint64_t pose_version = 0;
  };

  Voice* find(VoiceId id);
  float effective_volume(const AudioSource& s) const;
  void sync_pause(Voice& v, const AudioSource& s);
  void follow(Voice& v, const AudioSource& s);
  void follow_listener();

  // Called by AudioSource and AudioListener.
  void voice_start(AudioSource& s);
  void voice_stop(AudioSource& s);
  void voice_pause(AudioSource& s);
  void voice_resume(AudioSource& s);
  void voice_pitch(AudioSource& s);
  void voice_volume(AudioSource& s);
  void listener_enabled(AudioListener& l);
  void listener_disabled(AudioListener& l);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  float master_volume_ = 1.0f;
  bool suspended_ = false;
  bool music_on_ = true;
  // Live listeners in the order they became live; the last is heard from. When it goes, the
  // one before it takes over (the robot's camera again once the car's camera switches off).
  std::vector<Ref<AudioListener>> listeners_;
  const AudioListener* heard_from_ = nullptr;  // the listener last sent to the backend
  std::uint64_t listener_version_ = 0;
  bool listener_sent_ = false;
};

}  // namespace mm
