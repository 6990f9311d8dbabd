#pragma once
// The seven sound sources of a car or bus, kept under a child container named
// "All Audio Sources" in this order: engine, idle, skid, crash, wind, horn, gear. They are
// found by the names "Engine", "Idle", "Skid", "Crash", "Wind", "Horn" and "Gear" when the
// container has a child of each name, otherwise by the container's first seven children.
//
// Engine, idle and wind are loops the scene starts (play_on_awake) and the pause button
// stops and replays; this class only shapes their pitch and volume. Skid, crash, horn and
// gear are started and stopped here.
#include <array>
#include <cstddef>

#include "engine/audio/audio_source.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class SceneObject;
class Log;

enum class VehicleSound { Engine, Idle, Skid, Crash, Wind, Horn, Gear };
inline constexpr std::size_t kVehicleSoundCount = 7;
inline constexpr const char* kVehicleSoundContainer = "All Audio Sources";

// What the sounds follow, sampled once per physics step.
struct VehicleSoundState {
  float speed_ratio = 0.0f;  // |speed| / top speed, 0..1
  bool sliding = false;
  bool gear_changed = false;
};

class VehicleSounds {
 public:
  // Looks the container up below `root` (at any depth, active or not). False without one.
  // A container with fewer than seven sources gets a warning naming the vehicle.
  bool bind(SceneObject& root, Log& log);
  bool bound() const { return bound_; }
  AudioSource* source(VehicleSound which) const { return sources_[static_cast<std::size_t>(which)].get(); }

  static float engine_pitch(float speed_ratio) { return 0.8f + speed_ratio * 1.2f; }

  void follow(const VehicleSoundState& state);
  void crash();
  void horn(bool down);

 private:
  static bool can_play(const AudioSource* s) { return s && s->live(); }
  void set_volume(VehicleSound which, float share);

  std::array<Ref<AudioSource>, kVehicleSoundCount> sources_;
  std::array<float, kVehicleSoundCount> base_volume_{};  // the scene's volumes: the loudest we go
  bool bound_ = false;
};

}  // namespace mm
