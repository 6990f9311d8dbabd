#pragma once
// AudioBackend: what the audio system asks of a speaker. One voice per sound source, named by
// a VoiceId that stays the same for the source's lifetime. Calls come in the order the game
// made them, on the main thread. The null backend records them; the SDL backend plays them.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace mm {

class AudioClip;

using VoiceId = std::uint64_t;

struct VoiceStart {
  VoiceId voice = 0;
  const AudioClip* clip = nullptr;  // valid during the call only: render or cache it then
  std::string_view label;           // the source's object path, for logs and tests
  float volume = 1.0f;              // 0..1, master volume and music switch already applied
  float pitch = 1.0f;               // playback speed ratio
  bool loop = false;
  bool spatial = false;  // placed at `position`; else heard flat (UI, music)
  glm::vec3 position{0.0f};
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // From the clip's start; a voice that is sounding starts over.
  virtual void start(const VoiceStart& voice) = 0;
  // The calls below on a voice that is not sounding change nothing.
  virtual void stop(VoiceId voice) = 0;
  virtual void pause(VoiceId voice) = 0;  // keeps the position
  virtual void resume(VoiceId voice) = 0;
  virtual void set_pitch(VoiceId voice, float pitch) = 0;
  virtual void set_volume(VoiceId voice, float volume) = 0;
  virtual void set_position(VoiceId voice, glm::vec3 position) = 0;
  virtual void set_listener(glm::vec3 position, glm::quat rotation) = 0;
  // The whole output stops (true) and goes on where it was (false): the app out of sight.
  virtual void set_suspended(bool suspended) = 0;
  // Frees sounds rendered for earlier voices (made again when next started); how many.
  virtual std::size_t release_caches() { return 0; }
};

// One recorded backend call. value: volume for start and volume, pitch for pitch, else 0.
// where: the position for position and listener calls.
struct AudioCall {
  std::string call;    // "start", "stop", "pause", "resume", "pitch", "volume", "position", "listener",
                       // "suspend", "wake",
  std::string source;  // label of the voice ("" for the listener)
  double value = 0.0;
  glm::vec3 where{0.0f};
};

class NullAudioBackend : public AudioBackend {
 public:
  void start(const VoiceStart& voice) override;
  void stop(VoiceId voice) override { record("stop", voice, 0.0); }
  void pause(VoiceId voice) override { record("pause", voice, 0.0); }
  void resume(VoiceId voice) override { record("resume", voice, 0.0); }
  void set_pitch(VoiceId voice, float pitch) override { record("pitch", voice, pitch); }
  void set_volume(VoiceId voice, float volume) override { record("volume", voice, volume); }
  void set_position(VoiceId voice, glm::vec3 position) override;
  void set_listener(glm::vec3 position, glm::quat rotation) override;
  void set_suspended(bool suspended) override;
  bool suspended() const { return suspended_; }

  // The calls since clear(), oldest first; past kKeptCalls the oldest half is dropped, so a
  // long headless run holds a bounded record.
  static constexpr std::size_t kKeptCalls = 8192;
  const std::vector<AudioCall>& calls() const { return calls_; }
  // "start A", "stop A", ...: the calls as short lines, for readable test expectations.
  std::vector<std::string> call_lines() const;
  void clear() { calls_.clear(); }

 private:
  void record(const char* call, VoiceId voice, double value, glm::vec3 where = glm::vec3(0.0f));
  void keep(AudioCall call);

  std::vector<AudioCall> calls_;
  std::unordered_map<VoiceId, std::string> labels_;
  bool suspended_ = false;
};

}  // namespace mm
