#pragma once
// VehicleCamera: on a camera object, follows a target from behind and above in its late step
// (after the physics steps and per-frame steps have moved the target). Position and heading
// catch up with exponential smoothing, the position never trailing its rest place by more
// than max_lag, so the camera stays close at any speed; it snaps into place when it becomes
// live, so a camera switched on mid-drive does not swoop in from where it was. A ray from the
// point looked at keeps it in front of walls (engine/kits/camera/camera_walls.hpp): reversing
// against a building does not put the camera inside it.
//
//   {"type": "VehicleCamera", "target": "Car", "distance": 6, "height": 2.5}
#include "engine/core/behaviour.hpp"
#include "engine/core/handle.hpp"

#include <glm/glm.hpp>

namespace mm {

class VehicleCamera : public Behaviour {
 public:
  Ref<SceneObject> target;
  float distance = 6.0f;     // m behind the target, measured on the ground plane
  float height = 2.5f;       // m above the target's origin
  float look_height = 1.0f;  // m above the target's origin: the point looked at
  float follow_rate = 6.0f;  // 1/s: how fast the position catches up
  float turn_rate = 4.0f;    // 1/s: how fast the heading catches up
  float max_lag = 2.0f;      // m the position may trail its rest place
  float wall_margin = 0.3f;  // m kept between the camera and a wall behind it

  void on_enable() override { snapped_ = false; }
  void late_update() override;

  // Where the camera settles for a target pose: behind it along its heading.
  glm::vec3 rest_position(glm::vec3 target_position, float heading) const;

  static void describe(TypeBuilder<VehicleCamera>& t);

 protected:
  // The object followed: `target`, or what a subclass chooses when it is empty.
  virtual SceneObject* followed() const { return target.get(); }

 private:
  glm::vec3 position_{0.0f};
  float heading_ = 0.0f;  // radians about +Y, 0 along +Z, positive toward +X
  bool snapped_ = false;
};

}  // namespace mm
