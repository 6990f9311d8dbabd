/*
 * Turns what sound sources do into calls on one backend. Each voice pairs a source reference with
 * the id the backend knows it by, plus the pause state and pose version last sent, so pauses and
 * positions go out only when they change. Starts, stops, pitch and volume are pushed as they
 * happen; late_update then settles the sources, drops voices whose source is gone and brings
 * pauses, positions and the listener up to date.
 */
#include "engine/audio/audio_system.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"

namespace mm {

// A missing backend is replaced here, so backend_ is never null and the other methods call it
// unchecked.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()) {}

// The result points into voices_, so adding or erasing a voice can invalidate it; use it before
// either.
AudioSystem::Voice* AudioSystem::find(VoiceId id) {
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

float AudioSystem::effective_volume(const AudioSource& s) const {
  // Silenced music gets volume 0 instead of a stop, so its voice stays and one volume call brings
  // it back. Otherwise a source at 0.5 under a master of 0.4 plays at 0.2.
  if (s.music && !music_on_) return 0.0f;
  return s.volume() * master_volume_;
}

void AudioSystem::sync_pause(Voice& v, const AudioSource& s) {
  // Two reasons can hold a voice, and both are weighed each time: a source resumed while the time
  // scale is 0 stays held until late_update finds time running again.
  bool frozen = !s.unscaled_ && s.engine().time().time_scale <= 0.0;
  bool paused = s.state_ == AudioSource::State::Paused || frozen;
  if (paused == v.backend_paused) return;
  v.backend_paused = paused;
  if (paused) backend_->pause(v.id);
  else backend_->resume(v.id);
}

void AudioSystem::voice_start(AudioSource& s) {
  Voice* v = find(s.voice_id());
  if (!v) {
    // A source that restarts under the same id reuses its entry, so an id has one voice at most.
    voices_.push_back(Voice{Ref<AudioSource>(s), s.voice_id()});
    v = &voices_.back();
  }
  std::string label = s.object().path();
  VoiceStart start;
  start.voice = v->id;
  start.clip = &s.clip;
  start.label = label;
  start.volume = effective_volume(s);
  start.pitch = s.pitch();
  start.loop = s.loop;
  start.spatial = s.spatial;
  start.position = s.object().position();
  backend_->start(start);
  // A reused entry may still say paused from its earlier run. Left true, it would make sync_pause
  // return early and a sound that must be held would play.
  v->backend_paused = false;
  // The start carried the position already; noting its version keeps follow from sending it again.
  v->pose_version = s.object().pose_version();
  sync_pause(*v, s);  // started during a pause: held until play resumes
}

void AudioSystem::voice_stop(AudioSource& s) {
  VoiceId id = s.voice_id();
  backend_->stop(id);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }),
                voices_.end());
}

void AudioSystem::voice_pause(AudioSource& s) {
  // Pause and resume both work from the source's state_, so the source must change that before it
  // calls.
  if (Voice* v = find(s.voice_id())) sync_pause(*v, s);
}

void AudioSystem::voice_resume(AudioSource& s) {
  if (Voice* v = find(s.voice_id())) sync_pause(*v, s);
}

void AudioSystem::voice_pitch(AudioSource& s) {
  if (find(s.voice_id())) backend_->set_pitch(s.voice_id(), s.pitch());
}

void AudioSystem::voice_volume(AudioSource& s) {
  if (find(s.voice_id())) backend_->set_volume(s.voice_id(), effective_volume(s));
}

void AudioSystem::set_master_volume(float volume) {
  master_volume_ = std::clamp(volume, 0.0f, 1.0f);
  // Volumes reach the backend only when sent, so voices already playing need the new product now.
  for (auto& v : voices_)
    if (AudioSource* s = v.source.get()) backend_->set_volume(v.id, effective_volume(*s));
}

void AudioSystem::set_music_enabled(bool on) {
  if (music_on_ == on) return;
  music_on_ = on;
  for (auto& v : voices_)
    if (AudioSource* s = v.source.get(); s && s->music) backend_->set_volume(v.id, effective_volume(*s));
}

void AudioSystem::follow(Voice& v, const AudioSource& s) {
  if (!s.spatial || s.object().pose_version() == v.pose_version) return;
  v.pose_version = s.object().pose_version();
  backend_->set_position(v.id, s.object().position());
}

void AudioSystem::listener_enabled(AudioListener& l) {
  // Removing it first keeps one entry per listener and moves a repeated one to the end: with A, B
  // listed, enabling A gives B, A.
  listener_disabled(l);
  listeners_.emplace_back(l);
}

void AudioSystem::listener_disabled(AudioListener& l) {
  std::erase_if(listeners_, [&l](const Ref<AudioListener>& r) { return !r.get() || r.get() == &l; });
}

void AudioSystem::follow_listener() {
  std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r.get(); });
  if (listeners_.empty()) return;  // the backend keeps the last place it was told
  AudioListener* l = listeners_.back().get();
  std::uint64_t version = l->object().pose_version();
  // The version alone is not enough: two listeners can have the same number, so a change of
  // listener must also send.
  if (listener_sent_ && l == heard_from_ && version == listener_version_) return;
  listener_sent_ = true;
  heard_from_ = l;
  listener_version_ = version;
  backend_->set_listener(l->object().position(), l->object().rotation());
}

void AudioSystem::app_event(Engine& engine, AppEvent event) {
  if (event == AppEvent::Background || event == AppEvent::Foreground) {
    suspended_ = event == AppEvent::Background;
    // Voices keep their own pause records through this, so a source paused before the app left is
    // still paused after it returns.
    backend_->set_suspended(suspended_);
  }
  if (event == AppEvent::LowMemory) {
    std::size_t released = backend_->release_caches();
    engine.log().infof("low memory: released {} rendered sounds (made again when next played)", released);
  }
}

void AudioSystem::late_update(Engine&) {
  // Settling may stop a voice (and so edit voices_): walk a copy of the sources.
  std::vector<Ref<AudioSource>> sources;
  sources.reserve(voices_.size());
  for (const auto& v : voices_) sources.push_back(v.source);
  for (const auto& ref : sources)
    if (AudioSource* s = ref.get()) s->settle();
  // A source destroyed without being stopped leaves a voice behind: silence it.
  for (auto& v : voices_)
    if (!v.source.get()) backend_->stop(v.id);
  // From here on each voice has a source, which the loop below relies on when it dereferences
  // without a check.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.source.get(); }),
                voices_.end());
  for (auto& v : voices_) {
    AudioSource& s = *v.source.get();
    sync_pause(v, s);
    follow(v, s);
  }
  follow_listener();
}

}  // namespace mm
