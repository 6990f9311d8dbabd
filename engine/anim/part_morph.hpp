#pragma once
// PartMorph: moves a set of parts (usually children) from one set of local poses to another
// over `duration` seconds of game time, with smoothstep easing (position lerp, rotation
// slerp). The transformation models (robot to car, bus, helicopter and back) are built from
// these.
//
//   { "type": "PartMorph", "duration": 3.7, "parts": ["Model/Arm", "Model/Leg"],
//     "from": [ {"position": [0,1,0], "rotation": [0,0,0]}, ... ],
//     "to":   [ {"position": [0,0.5,1], "rotation": [90,0,0], "scale": [2,1,2]}, ... ] }
//
// A part whose two poses both leave "scale" at 1 keeps the scale it has; otherwise its scale
// is blended too (a wheel that grows out of a robot's knee).
//
// With play_on_enable (the default) it starts from the first pose each time it becomes live,
// and that pose is applied at once. Parts without a pose in both lists are left alone (one
// warning); parts that are gone are skipped.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/anim/local_clock.hpp"
#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

namespace mm {

class SceneObject;
template <class T>
class TypeBuilder;

struct PartPose {
  glm::vec3 position{0.0f};        // local, metres
  glm::quat rotation{1, 0, 0, 0};  // local; Euler degrees in files
  glm::vec3 scale{1.0f};           // local

  static void describe(TypeBuilder<PartPose>& t);
};

class PartMorph : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> parts;
  std::vector<PartPose> from;  // one per part
  std::vector<PartPose> to;    // one per part
  double duration = 1.0;       // seconds; above 0
  bool play_on_enable = true;
  bool loop = false;  // starts again from `from` after each duration

  void Play();  // from the first pose, applied at once
  void Stop();  // leaves the parts where they are

  bool playing() const;    // started and not finished (loops never finish)
  bool finished() const;   // ran its duration
  double elapsed() const;  // seconds since Play (unwrapped)
  // 0..1 through the current run, before easing.
  double progress() const;

  void created() override;
  void on_enable() override;
  void on_disable() override;
  void update() override;

  static void describe(TypeBuilder<PartMorph>& t);

 private:
  enum class State { Idle, Playing, Done };
  double local_now() const;
  void apply(double fraction);
  void check_poses();

  LocalClock clock_;
  State state_ = State::Idle;
  double started_ = 0.0;
  bool warned_ = false;
};

}  // namespace mm
