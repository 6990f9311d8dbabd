/*
 * Keeps a bounded log of backend calls in place of making sound. start() remembers the voice's
 * label, record() puts that label on each later call for the voice, and all entries end up in
 * keep().
 */
#include "engine/audio/audio_backend.hpp"

namespace mm {

void NullAudioBackend::start(const VoiceStart& voice) {
  labels_[voice.voice] = std::string(voice.label);
  record("start", voice.voice, voice.volume, voice.position);
}

void NullAudioBackend::set_position(VoiceId voice, glm::vec3 position) { record("position", voice, 0.0, position); }

void NullAudioBackend::set_listener(glm::vec3 position, glm::quat) { keep(AudioCall{"listener", "", 0.0, position}); }

void NullAudioBackend::keep(AudioCall call) {
  // Dropping 4096 entries at once keeps this costly front erase rare, instead of shifting the list
  // on every call once it is full.
  if (calls_.size() >= kKeptCalls) calls_.erase(calls_.begin(), calls_.begin() + kKeptCalls / 2);
  calls_.push_back(std::move(call));
}

void NullAudioBackend::set_suspended(bool suspended) {
  suspended_ = suspended;
  keep(AudioCall{suspended ? "suspend" : "wake", "", 0.0, glm::vec3(0.0f)});
}

void NullAudioBackend::record(const char* call, VoiceId voice, double value, glm::vec3 where) {
  auto it = labels_.find(voice);
  // Neither stop nor clear() forgets a label, so the number is used only for a voice never
  // started.
  std::string label = it != labels_.end() ? it->second : "voice " + std::to_string(voice);
  keep(AudioCall{call, std::move(label), value, where});
}

std::vector<std::string> NullAudioBackend::call_lines() const {
  std::vector<std::string> lines;
  lines.reserve(calls_.size());
  for (const auto& c : calls_) lines.push_back(c.source.empty() ? c.call : c.call + " " + c.source);
  return lines;
}

}  // namespace mm
