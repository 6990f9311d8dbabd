#include "engine/platform/sdl_audio.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <dlfcn.h>

#include "engine/audio/audio_clip.hpp"

namespace mm {

namespace {

constexpr float kFullVolumeDistance = 5.0f;  // metres

struct Voice {
  std::shared_ptr<const std::vector<float>> samples;
  double position = 0.0;  // samples into the clip
  float pitch = 1.0f, volume = 1.0f;
  bool loop = false, paused = false, spatial = false;
  glm::vec3 where{0.0f};
};

}  // namespace

struct SdlAudioBackend::Impl {
  int rate = 48000;
  SDL_AudioDeviceID device = 0;
  std::string driver;
  std::string off_reason;  // why no sound card plays, "" when one does
  bool audio_subsystem = false;
  mutable std::mutex mutex;  // voices and listener: main thread and audio thread
  std::unordered_map<VoiceId, Voice> voices;
  std::unordered_map<std::size_t, std::shared_ptr<const std::vector<float>>> rendered;  // main thread
  glm::vec3 listener{0.0f};
  glm::quat listener_rotation{1.0f, 0.0f, 0.0f, 0.0f};

  template <class F>
  void with_voice(VoiceId id, F f) {
    std::lock_guard lock(mutex);
    if (auto it = voices.find(id); it != voices.end()) f(it->second);
  }
  glm::vec2 gains(const Voice& v) const;
};

glm::vec2 SdlAudioBackend::Impl::gains(const Voice& v) const {
  float g = v.volume;
  if (!v.spatial) return {g, g};
  glm::vec3 to = v.where - listener;
  float d = glm::length(to);
  g *= kFullVolumeDistance / std::max(d, kFullVolumeDistance);
  // Constant-power pan by the side of the listener the voice is on.
  float pan = d > 1e-4f ? glm::dot(to / d, listener_rotation * glm::vec3(1.0f, 0.0f, 0.0f)) : 0.0f;
  return {g * std::sqrt((1.0f - pan) * 0.5f), g * std::sqrt((1.0f + pan) * 0.5f)};
}

namespace {

void audio_callback(void* user, Uint8* stream, int bytes) {
  static_cast<SdlAudioBackend*>(user)->mix(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

// ALSA reports its failures (no card, an unknown PCM) on stderr through an error handler of
// its own, which SDL leaves in place, so a machine without a sound card filled the terminal
// (SDL's own error says enough). A handler set in the same libasound that SDL loads keeps
// them off it. Set once; the library stays loaded for the handler.
void quiet_alsa_error(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
  static const bool done = [] {
    void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return true;  // no ALSA here, nothing to quieten
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"))) set(&quiet_alsa_error);
    return true;
  }();
  (void)done;
}

// Starts SDL audio with the driver `name` (null: as SDL_AUDIODRIVER says), chosen through
// SDL's hint (over SDL_AUDIODRIVER when `override_env`), and opens the default device. On
// failure: 0, `why`, and `started` telling whether the driver itself started. The hint is
// reset either way.
SDL_AudioDeviceID try_driver(const char* name, bool override_env, SDL_AudioSpec& want, SDL_AudioSpec& have,
                             std::string& why, bool& started) {
  if (name) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, name, override_env ? SDL_HINT_OVERRIDE : SDL_HINT_NORMAL);
  started = false;
  SDL_AudioDeviceID id = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    started = true;
    id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!id) {
      why = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  } else {
    why = SDL_GetError();
  }
  if (name) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  return id;
}

// The sound servers, then ALSA, of those SDL has; on a system with none of them (a phone),
// every driver SDL has but its file writer and its silent one. Others (sndio, OSS) print
// their own complaints, so they are tried only when SDL_AUDIODRIVER names them.
std::vector<std::string> drivers_to_try() {
  std::vector<std::string> have, preferred;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
    if (std::string name = SDL_GetAudioDriver(i); name != "dummy" && name != "disk") have.push_back(name);
  for (const char* name : {"pulseaudio", "pipewire", "alsa"})
    if (std::find(have.begin(), have.end(), name) != have.end()) preferred.push_back(name);
  return preferred.empty() ? have : preferred;
}

// Opens a sound card's device: the driver list of SDL_AUDIODRIVER when it is set, else the
// drivers above in turn (an ALSA that starts without a card does not end the search); with
// none, SDL's dummy driver (silence, same timing), `off` saying why.
SDL_AudioDeviceID open_device(SdlAudioBackend* owner, int& rate, std::string& driver, std::string& off) {
  quiet_alsa();
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audio_callback;
  want.userdata = owner;
  auto opened = [&](SDL_AudioDeviceID id) {
    rate = have.freq;
    driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    return id;
  };
  const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
  std::string why, started_why;  // the last failure, the last one of a driver that started
  bool started = false;
  if (chosen && *chosen) {
    if (SDL_AudioDeviceID id = try_driver(nullptr, false, want, have, why, started)) {
      opened(id);
      if (driver == "dummy") off = std::string("SDL_AUDIODRIVER is ") + chosen;
      return id;
    }
    why = std::string("SDL_AUDIODRIVER=") + chosen + ": " + why;
  } else {
    for (const std::string& name : drivers_to_try()) {
      if (SDL_AudioDeviceID id = try_driver(name.c_str(), false, want, have, why, started)) return opened(id);
      if (started) started_why = why;
    }
    if (!started_why.empty()) why = started_why;
    if (why.empty()) why = "SDL has no sound driver";
  }
  off = why;
  if (SDL_AudioDeviceID id = try_driver("dummy", true, want, have, why, started)) return opened(id);
  off += "; SDL's dummy driver failed too: " + why;
  return 0;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(bool open, int sample_rate) : impl_(std::make_unique<Impl>()) {
  impl_->rate = sample_rate;
  if (!open) return;
  impl_->device = open_device(this, impl_->rate, impl_->driver, impl_->off_reason);
  impl_->audio_subsystem = impl_->device != 0;
  if (impl_->device) SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  if (impl_->audio_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::set_suspended(bool suspended) {
  if (impl_->device) SDL_PauseAudioDevice(impl_->device, suspended ? 1 : 0);
}

std::size_t SdlAudioBackend::release_caches() {
  std::size_t released = impl_->rendered.size();
  impl_->rendered.clear();  // a sounding voice keeps its own reference to its samples
  return released;
}

void SdlAudioBackend::start(const VoiceStart& v) {
  if (!v.clip || v.clip->empty()) return;
  auto& cached = impl_->rendered[v.clip->key()];
  if (!cached) cached = std::make_shared<const std::vector<float>>(v.clip->render_samples(impl_->rate));
  Voice voice;
  voice.samples = cached;
  voice.pitch = v.pitch;
  voice.volume = v.volume;
  voice.loop = v.loop;
  voice.spatial = v.spatial;
  voice.where = v.position;
  std::lock_guard lock(impl_->mutex);
  impl_->voices[v.voice] = std::move(voice);
}

void SdlAudioBackend::stop(VoiceId id) {
  std::lock_guard lock(impl_->mutex);
  impl_->voices.erase(id);
}
void SdlAudioBackend::pause(VoiceId id) {
  impl_->with_voice(id, [](Voice& v) { v.paused = true; });
}
void SdlAudioBackend::resume(VoiceId id) {
  impl_->with_voice(id, [](Voice& v) { v.paused = false; });
}
void SdlAudioBackend::set_pitch(VoiceId id, float p) {
  impl_->with_voice(id, [p](Voice& v) { v.pitch = p; });
}
void SdlAudioBackend::set_volume(VoiceId id, float g) {
  impl_->with_voice(id, [g](Voice& v) { v.volume = g; });
}
void SdlAudioBackend::set_position(VoiceId id, glm::vec3 p) {
  impl_->with_voice(id, [p](Voice& v) { v.where = p; });
}

void SdlAudioBackend::set_listener(glm::vec3 position, glm::quat rotation) {
  std::lock_guard lock(impl_->mutex);
  impl_->listener = position;
  impl_->listener_rotation = rotation;
}

void SdlAudioBackend::mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.0f);
  std::lock_guard lock(impl_->mutex);
  for (auto it = impl_->voices.begin(); it != impl_->voices.end();) {
    Voice& v = it->second;
    const std::vector<float>& s = *v.samples;
    const double n = static_cast<double>(s.size());
    bool finished = n == 0.0;
    if (!v.paused && !finished) {
      glm::vec2 g = impl_->gains(v);
      for (int f = 0; f < frames; ++f) {
        if (v.position >= n) {
          if (!v.loop) {
            finished = true;
            break;
          }
          v.position = std::fmod(v.position, n);
        }
        // Linear interpolation between neighbouring samples; a loop wraps to its start.
        auto i = static_cast<std::size_t>(v.position);
        float t = static_cast<float>(v.position - double(i));
        std::size_t j = i + 1 < s.size() ? i + 1 : (v.loop ? 0 : i);
        float x = s[i] + (s[j] - s[i]) * t;
        out[2 * f] += x * g.x;
        out[2 * f + 1] += x * g.y;
        v.position += std::max(v.pitch, 0.0f);
      }
      finished = finished || (!v.loop && v.position >= n);
    }
    it = finished ? impl_->voices.erase(it) : std::next(it);
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

int SdlAudioBackend::sample_rate() const { return impl_->rate; }
std::string SdlAudioBackend::driver() const { return impl_->driver; }
const std::string& SdlAudioBackend::off_reason() const { return impl_->off_reason; }
std::size_t SdlAudioBackend::sounding() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->voices.size();
}

}  // namespace mm
