#include "engine/platform/sdl_audio.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <SDL.h>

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

// Opens the default device, or the dummy driver's when there is no usable sound card.
SDL_AudioDeviceID open_device(SdlAudioBackend* owner, int& rate, std::string& driver) {
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = audio_callback;
  want.userdata = owner;
  for (const char* fallback : {static_cast<const char*>(nullptr), "dummy"}) {
    if (fallback) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      SDL_setenv("SDL_AUDIODRIVER", fallback, 1);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id != 0) {
      rate = have.freq;
      driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
      return id;
    }
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return 0;
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(bool open, int sample_rate) : impl_(std::make_unique<Impl>()) {
  impl_->rate = sample_rate;
  if (!open) return;
  impl_->device = open_device(this, impl_->rate, impl_->driver);
  impl_->audio_subsystem = impl_->device != 0;
  if (impl_->device) SDL_PauseAudioDevice(impl_->device, 0);
}

SdlAudioBackend::~SdlAudioBackend() {
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  if (impl_->audio_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
void SdlAudioBackend::pause(VoiceId id) { impl_->with_voice(id, [](Voice& v) { v.paused = true; }); }
void SdlAudioBackend::resume(VoiceId id) { impl_->with_voice(id, [](Voice& v) { v.paused = false; }); }
void SdlAudioBackend::set_pitch(VoiceId id, float p) { impl_->with_voice(id, [p](Voice& v) { v.pitch = p; }); }
void SdlAudioBackend::set_volume(VoiceId id, float g) { impl_->with_voice(id, [g](Voice& v) { v.volume = g; }); }
void SdlAudioBackend::set_position(VoiceId id, glm::vec3 p) { impl_->with_voice(id, [p](Voice& v) { v.where = p; }); }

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
std::size_t SdlAudioBackend::sounding() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->voices.size();
}

}  // namespace mm
